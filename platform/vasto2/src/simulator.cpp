#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/vasto2_sim.h"
#include "rounding.h"

namespace platform::vasto2 {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// Waves reach 5 sigma each side (exp(-12.5) of the peak, far below a microvolt).
constexpr double kWaveReach = 5.0;
constexpr int kGaussSteps = 2048;

// exp(-x^2 / 2) on 0..kWaveReach, read by linear interpolation.
const std::array<double, kGaussSteps + 2>& gaussTable() {
    static const std::array<double, kGaussSteps + 2> table = [] {
        std::array<double, kGaussSteps + 2> t{};
        for (int i = 0; i < kGaussSteps + 2; ++i) {
            const double x = kWaveReach * i / kGaussSteps;
            t[std::size_t(i)] = std::exp(-0.5 * x * x);
        }
        return t;
    }();
    return table;
}

// Beats are scheduled while the last sinus time lies less than this ahead of the sample, so
// a beat's P wave (which starts at most 0.3 s before its R) is in place before it is due.
constexpr double kLookAheadS = 0.5;

// One wave of a beat: centre relative to the R peak (s), width (s), amplitude as a share of
// the QRS amplitude, direction in the frontal plane (degrees).
struct WaveShape {
    double centreS, sigmaS, share, directionDeg;
};

// Electrode potentials (R, L, F) of a heart vector of the given length and direction: lead
// I = L - R sees it at 0 degrees, lead II = F - R at 60, and R + L + F = 0.
void project(double length, double directionDeg, double out[3]) {
    const double leadI = length * std::cos(directionDeg * kDeg);
    const double leadII = length * std::cos((directionDeg - 60.0) * kDeg);
    out[0] = -(leadI + leadII) / 3.0;
    out[1] = (2.0 * leadI - leadII) / 3.0;
    out[2] = (2.0 * leadII - leadI) / 3.0;
}

// Per-electrode weights of the baseline wander (each at its own slow frequency) and of the
// hum (in phase on all three, absent on the right arm), so that lead II sees the full hum.
constexpr double kWanderHz[3] = {0.13, 0.21, 0.33};
constexpr double kWanderPhase[3] = {0.0, 1.0, 2.0};
constexpr double kWanderWeight[3] = {-0.5, 0.5, 0.5};
constexpr double kHumWeight[3] = {0.0, 0.5, 1.0};

}  // namespace

void EcgSimulator::Oscillator::tune(double hz, double rateHz) {
    stepC = std::cos(2.0 * kPi * hz / rateHz);
    stepS = std::sin(2.0 * kPi * hz / rateHz);
}

void EcgSimulator::Oscillator::advance() {
    const double nc = c * stepC - s * stepS;
    s = s * stepC + c * stepS;
    c = nc;
}

EcgSimulator::EcgSimulator(const SimulatorParams& params, double rateHz)
    : params_(params),
      rateHz_(rateHz > 0.0 ? rateHz : 1000.0),
      beatEngine_(params.seed),
      noiseEngine_(params.seed ^ 0x9E3779B97F4A7C15ull),
      extraEngine_(params.seed ^ 0x6A09E667F3BCC909ull) {
    respPhase_ = 2.0 * kPi * uniform(beatEngine_);
    slowPhase_ = 2.0 * kPi * uniform(beatEngine_);
    lastSinusS_ = -uniform(beatEngine_) * 60.0 / params_.heartRateBpm;
    vlfPhase_ = 2.0 * kPi * uniform(extraEngine_);
    if (params_.alternationMs > 0.0) lastAlternationDraw_ = gaussianPair(extraEngine_).first;
    for (int e = 0; e < 3; ++e) {
        wander_[e].c = std::cos(kWanderPhase[e]);
        wander_[e].s = std::sin(kWanderPhase[e]);
    }
    setRate(rateHz_);
}

void EcgSimulator::setRate(double rateHz) {
    if (!(rateHz > 0.0)) return;
    baseTimeS_ = timeS_;
    baseSample_ = sampleCount_;
    rateHz_ = rateHz;
    for (int e = 0; e < 3; ++e) wander_[e].tune(kWanderHz[e], rateHz_);
    hum_.tune(params_.humHz, rateHz_);
}

double EcgSimulator::uniform(std::mt19937_64& engine) {
    return double(engine() >> 11) * 0x1.0p-53;  // [0, 1), the same on every platform
}

// Two independent standard normal values by the polar method.
std::pair<double, double> EcgSimulator::gaussianPair(std::mt19937_64& engine) {
    double u, v, s;
    do {
        u = 2.0 * uniform(engine) - 1.0;
        v = 2.0 * uniform(engine) - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    return {u * f, v * f};
}

double EcgSimulator::noise() {
    if (haveSpare_) {
        haveSpare_ = false;
        return spareGaussian_;
    }
    const auto [a, b] = gaussianPair(noiseEngine_);
    spareGaussian_ = b;
    haveSpare_ = true;
    return a;
}

void EcgSimulator::addBeat(double rS, double rrS, BeatKind kind) {
    const double rot = params_.axisDeg - 60.0;  // Q, S and T turn with the QRS axis
    const double tS = 0.30 * std::sqrt(rrS);    // R to T peak shortens with the interval
    const double tSigma = 0.040 * std::sqrt(rrS);
    static constexpr WaveShape kP{-0.170, 0.022, 0.12, 55.0};
    WaveShape shapes[5];
    int count = 0;
    switch (kind) {
        case BeatKind::Normal:
            shapes[count++] = kP;
            shapes[count++] = {-0.028, 0.008, 0.10, -120.0 + rot};
            shapes[count++] = {0.0, 0.010, 1.0, params_.axisDeg};
            shapes[count++] = {0.030, 0.010, 0.25, -100.0 + rot};
            shapes[count++] = {tS, tSigma, 0.25, 45.0 + rot};
            break;
        case BeatKind::Premature:  // ventricular: no P, wide QRS, T opposite to the QRS
            shapes[count++] = {0.0, 0.022, 1.1, params_.axisDeg};
            shapes[count++] = {0.050, 0.020, 0.40, -100.0 + rot};
            shapes[count++] = {tS + 0.04, 1.5 * tSigma, 0.30, 225.0 + rot};
            break;
        case BeatKind::Dropped:  // the atria beat, the ventricles do not follow
            shapes[count++] = kP;
            break;
    }
    Beat beat{};
    beat.startS = rS;
    beat.endS = rS;
    beat.waveCount = count;
    for (int i = 0; i < count; ++i) {
        const WaveShape& w = shapes[i];
        Wave& wave = beat.waves[i];
        wave.centreS = rS + w.centreS;
        wave.invSigma = 1.0 / w.sigmaS;
        wave.halfWidthS = kWaveReach * w.sigmaS;
        project(w.share * params_.qrsUv, w.directionDeg, wave.amplitude);
        beat.startS = std::min(beat.startS, wave.centreS - wave.halfWidthS);
        beat.endS = std::max(beat.endS, wave.centreS + wave.halfWidthS);
    }
    active_.push_back(beat);
    if (rS >= 0.0 && rS >= params_.leadsOffS) beats_.push_back({rS * 1000.0, kind});
}

void EcgSimulator::scheduleUntil(double tS) {
    const double rr0 = 60.0 / params_.heartRateBpm;
    while (lastSinusS_ < tS + kLookAheadS) {
        // Modulation read at the previous beat, as the sinus node sees its autonomic input.
        const double breath = 2.0 * kPi * params_.respHz * lastSinusS_ + respPhase_;
        double rr = rr0 + params_.rsaMs / 1000.0 * std::sin(breath) +
                    params_.slowMs / 1000.0 *
                        std::sin(2.0 * kPi * params_.slowHz * lastSinusS_ + slowPhase_) +
                    params_.jitterMs / 1000.0 * gaussianPair(beatEngine_).first;
        // What the plain patient lacks is added only when asked for, so that his intervals
        // stay those of his seed to the last bit.
        // Against the breathing sine, so that the interval shortens fast (the heart speeds up
        // on inspiration) and lengthens slowly.
        if (params_.rsaHarmonic > 0.0)
            rr -= params_.rsaHarmonic * params_.rsaMs / 1000.0 * std::sin(2.0 * breath);
        if (params_.vlfMs > 0.0)
            rr += params_.vlfMs / 1000.0 *
                  std::sin(2.0 * kPi * params_.vlfHz * lastSinusS_ + vlfPhase_);
        if (params_.alternationMs > 0.0) {
            const double draw = gaussianPair(extraEngine_).first;
            rr += params_.alternationMs / 1000.0 * (draw - lastAlternationDraw_) /
                  std::numbers::sqrt2;
            lastAlternationDraw_ = draw;
        }
        rr = std::clamp(rr, std::max(0.2, 0.3 * rr0), 3.0 * rr0);
        const double u = uniform(beatEngine_);
        const double sinusS = lastSinusS_ + rr;
        if (lastWasNormal_ && u < params_.prematureFraction) {
            // The hidden sinus beat keeps the rhythm: early beat plus pause span two intervals.
            const double coupling = params_.couplingFraction * rr;
            addBeat(lastSinusS_ + coupling, coupling, BeatKind::Premature);
            lastWasNormal_ = false;
        } else if (lastWasNormal_ && u < params_.prematureFraction + params_.droppedFraction) {
            addBeat(sinusS, rr, BeatKind::Dropped);
            lastWasNormal_ = false;
        } else {
            addBeat(sinusS, rr, BeatKind::Normal);
            lastWasNormal_ = true;
        }
        lastSinusS_ = sinusS;
    }
}

void EcgSimulator::next(Long electrodes[3]) {
    const double t = timeS_;
    scheduleUntil(t);
    while (!active_.empty() && active_.front().endS < t) active_.erase(active_.begin());

    double v[3] = {0.0, 0.0, 0.0};
    if (t >= params_.leadsOffS) {
        const auto& table = gaussTable();
        for (const Beat& beat : active_) {
            if (t < beat.startS || t > beat.endS) continue;
            for (int i = 0; i < beat.waveCount; ++i) {
                const Wave& w = beat.waves[i];
                const double x = std::fabs(t - w.centreS) * w.invSigma;
                if (x >= kWaveReach) continue;
                const double pos = x * (kGaussSteps / kWaveReach);
                const int k = int(pos);
                const double frac = pos - k;
                const double g = table[std::size_t(k)] +
                                 (table[std::size_t(k) + 1] - table[std::size_t(k)]) * frac;
                v[0] += w.amplitude[0] * g;
                v[1] += w.amplitude[1] * g;
                v[2] += w.amplitude[2] * g;
            }
        }
        for (int e = 0; e < 3; ++e)
            v[e] += params_.wanderUv * kWanderWeight[e] * wander_[e].s +
                    params_.humUv * kHumWeight[e] * hum_.s;
    }
    if (params_.noiseUv > 0.0)
        for (double& x : v) x += params_.noiseUv * noise();
    for (int e = 0; e < 3; ++e) electrodes[e] = detail::roundToLong(v[e]);

    for (Oscillator& o : wander_) o.advance();
    hum_.advance();
    if (++sinceRenormalise_ == 4096) {  // rotation by multiplication drifts off the circle
        sinceRenormalise_ = 0;
        for (Oscillator* o : {&wander_[0], &wander_[1], &wander_[2], &hum_}) {
            const double r = std::hypot(o->c, o->s);
            o->c /= r;
            o->s /= r;
        }
    }
    ++sampleCount_;
    timeS_ = baseTimeS_ + double(sampleCount_ - baseSample_) / rateHz_;
}

}  // namespace platform::vasto2
