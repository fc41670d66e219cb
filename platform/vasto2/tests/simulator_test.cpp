// The simulated patient: microvolt scale, the dipole's projection on the six limb leads, true
// beat times against the QRS complexes in the signal, the rhythm parameters, repeatability,
// and the leads-off start.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/vasto2_sim.h"
#include "test_support.h"

namespace platform::vasto2 {
namespace {

using testing::Bench;
using testing::Electrodes;

constexpr double kDeg = std::numbers::pi / 180.0;

std::vector<TrueBeat> beatsBefore(const Device& device, double endMs) {
    std::vector<TrueBeat> out;
    for (const TrueBeat& b : simulatorOf(device)->beats())
        if (b.timeMs < endMs) out.push_back(b);
    return out;
}

// At the R peak the QRS vector dominates: each lead shows the R amplitude times the cosine
// between the QRS axis and the lead's direction in the hexaxial system (I 0, II 60, III 120,
// aVR -150, aVL -30, aVF 90 degrees). In Einthoven's triangle an augmented lead (against the
// mean of the other two electrodes) is sqrt(3)/2 as long as a limb lead.
TEST(SimulatorLeads, RPeakProjectsTheQrsAxisOnEveryLead) {
    struct Case {
        double axisDeg, qrsUv;
    };
    for (const Case c : {Case{60, 1200}, Case{0, 1000}, Case{-30, 1500}, Case{120, 800}}) {
        SCOPED_TRACE(c.axisDeg);
        Bench bench("sim:noise=0,wander=0,hum=0,rsa=0,slow=0,jitter=0,axis=" +
                    std::to_string(c.axisDeg) + ",qrs=" + std::to_string(c.qrsUv));
        const auto frames = bench.acquire(5000);
        const auto beats = beatsBefore(*bench.device, 4900);
        ASSERT_GE(beats.size(), 4u);
        for (const TrueBeat& beat : beats) {
            const Electrodes& e = frames[std::size_t(std::lround(beat.timeMs))];
            const auto expect = [&](double leadDeg, double length = 1.0) {
                return length * c.qrsUv * std::cos((c.axisDeg - leadDeg) * kDeg);
            };
            const double augmented = std::sqrt(3.0) / 2.0;
            const double tol = 0.01 * c.qrsUv + 2.0;
            EXPECT_NEAR(e.leadI(), expect(0), tol);
            EXPECT_NEAR(e.leadII(), expect(60), tol);
            EXPECT_NEAR(e.leadIII(), expect(120), tol);
            EXPECT_NEAR(e.aVR(), expect(-150, augmented), tol);
            EXPECT_NEAR(e.aVL(), expect(-30, augmented), tol);
            EXPECT_NEAR(e.aVF(), expect(90, augmented), tol);
        }
    }
}

TEST(SimulatorLeads, NormalAxisGivesTallRInIIAndNegativeAvr) {
    Bench bench("sim:noise=0,wander=0,hum=0");
    const auto frames = bench.acquire(10000);
    Long maxII = 0;
    double minAvr = 0, maxAvr = 0;
    for (const Electrodes& e : frames) {
        maxII = std::max(maxII, e.leadII());
        minAvr = std::min(minAvr, e.aVR());
        maxAvr = std::max(maxAvr, e.aVR());
    }
    EXPECT_NEAR(maxII, 1200, 60);            // one count per microvolt
    EXPECT_LT(minAvr, -0.75 * 1200 * 0.95);  // -(I + II) / 2 at the R peak
    EXPECT_LT(maxAvr, 0.25 * 1200);          // the complex is negative there
}

// An independent peak search on lead II finds each QRS where the simulator says it put it,
// premature beats included, and nothing where a beat was dropped.
TEST(SimulatorBeats, TrueBeatTimesAreTheQrsPeaksInTheSignal) {
    Bench bench("sim:preset=plain,noise=5,wander=0,hum=0,premature=0.1,dropped=0.05,seed=11");
    const auto frames = bench.acquire(120000);
    const auto beats = beatsBefore(*bench.device, 119500);

    std::vector<long> peaks;  // local maxima above half the R amplitude, 200 ms apart
    for (std::size_t k = 1; k < 119500; ++k) {
        const Long v = frames[k].leadII();
        if (v < 600 || v < frames[k - 1].leadII() || v <= frames[k + 1].leadII()) continue;
        if (!peaks.empty() && long(k) - peaks.back() < 200) {
            if (v > frames[std::size_t(peaks.back())].leadII()) peaks.back() = long(k);
            continue;
        }
        peaks.push_back(long(k));
    }
    int premature = 0, dropped = 0;
    std::size_t next = 0;
    for (const TrueBeat& beat : beats) {
        if (beat.kind == BeatKind::Dropped) {
            ++dropped;
            for (long p : peaks) EXPECT_GT(std::fabs(p - beat.timeMs), 150.0) << beat.timeMs;
            continue;
        }
        if (beat.kind == BeatKind::Premature) ++premature;
        while (next < peaks.size() && peaks[next] < beat.timeMs - 50) ++next;
        ASSERT_LT(next, peaks.size()) << "no QRS for the beat at " << beat.timeMs;
        EXPECT_NEAR(double(peaks[next]), beat.timeMs, 3.0);
        ++next;
    }
    EXPECT_EQ(peaks.size(), beats.size() - std::size_t(dropped));
    EXPECT_GT(premature, 5);
    EXPECT_GT(dropped, 2);
}

// Premature beats come at the coupling share of the interval, and the pause after them makes
// up the two sinus intervals; a dropped beat leaves a gap of two intervals.
TEST(SimulatorBeats, PrematureAndDroppedBeatsKeepTheSinusRhythm) {
    SimulatorParams p;
    p.heartRateBpm = 60;
    p.rsaMs = p.slowMs = p.vlfMs = p.jitterMs = p.alternationMs = 0;
    p.prematureFraction = 0.1;
    p.droppedFraction = 0.05;
    p.couplingFraction = 0.6;
    EcgSimulator sim(p);
    Long e[3];
    for (int i = 0; i < 300000; ++i) sim.next(e);
    const auto& beats = sim.beats();
    int premature = 0, dropped = 0;
    for (std::size_t i = 1; i + 1 < beats.size(); ++i) {
        const double before = beats[i].timeMs - beats[i - 1].timeMs;
        const double after = beats[i + 1].timeMs - beats[i].timeMs;
        switch (beats[i].kind) {
            case BeatKind::Normal:
                if (beats[i - 1].kind == BeatKind::Normal) {
                    EXPECT_NEAR(before, 1000.0, 1e-6);
                }
                break;
            case BeatKind::Premature:
                ++premature;
                EXPECT_NEAR(before, 600.0, 1e-6);
                EXPECT_NEAR(before + after, 2000.0, 1e-6);
                break;
            case BeatKind::Dropped:  // the gap between the QRS complexes around it
                ++dropped;
                EXPECT_NEAR(before + after, 2000.0, 1e-6);
                break;
        }
    }
    const double n = double(beats.size());
    EXPECT_NEAR(premature / n, 0.1, 0.05);
    EXPECT_NEAR(dropped / n, 0.05, 0.03);
}

// The intervals of a simulated patient, each with the time of the beat that starts it (the
// sinus node reads its modulation there).
struct Intervals {
    std::vector<double> t, rr;
    double mean = 0;
};

Intervals intervalsOf(const SimulatorParams& p, int samples = 600000) {
    EcgSimulator sim(p);
    Long e[3];
    for (int i = 0; i < samples; ++i) sim.next(e);
    const auto& beats = sim.beats();
    Intervals out;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        out.t.push_back(beats[i - 1].timeMs / 1000.0);
        out.rr.push_back(beats[i].timeMs - beats[i - 1].timeMs);
    }
    for (double x : out.rr) out.mean += x;
    out.mean /= double(out.rr.size());
    return out;
}

// The rhythm parameters mean what they say: the mean interval is 60000 / hr, and a sine
// fitted to the intervals at the breathing frequency has the rsa amplitude, at twice that
// frequency the rsa amplitude times its harmonic share, at the slow and the very slow
// frequency the slow and the vlf amplitude.
TEST(SimulatorRhythm, RateAndModulationAmplitudesAreThoseAskedFor) {
    struct Case {
        double hr, rsaMs, harmonic, slowMs, vlfMs;
    };
    for (const Case c : {Case{60, 50, 0, 0, 0}, Case{75, 0, 0, 40, 0}, Case{90, 30, 0, 20, 0},
                         Case{70, 30, 0.8, 0, 35}, Case{65, 0, 0, 25, 45}}) {
        SCOPED_TRACE(c.hr);
        SimulatorParams p;
        p.heartRateBpm = c.hr;
        p.rsaMs = c.rsaMs;
        p.rsaHarmonic = c.harmonic;
        p.slowMs = c.slowMs;
        p.vlfMs = c.vlfMs;
        p.jitterMs = p.alternationMs = 0;
        const Intervals iv = intervalsOf(p);
        EXPECT_NEAR(iv.mean, 60000.0 / c.hr, 0.01 * 60000.0 / c.hr);
        // Least squares on sine and cosine at one frequency (nearly orthogonal over many
        // periods, so each projection stands alone).
        const auto amplitude = [&](double hz) {
            double ss = 0, sc = 0, s2 = 0, c2 = 0;
            for (std::size_t i = 0; i < iv.rr.size(); ++i) {
                const double s = std::sin(2 * std::numbers::pi * hz * iv.t[i]);
                const double co = std::cos(2 * std::numbers::pi * hz * iv.t[i]);
                ss += (iv.rr[i] - iv.mean) * s;
                sc += (iv.rr[i] - iv.mean) * co;
                s2 += s * s;
                c2 += co * co;
            }
            return std::hypot(ss / s2, sc / c2);
        };
        EXPECT_NEAR(amplitude(p.respHz), c.rsaMs, 0.08 * c.rsaMs + 1.0);
        EXPECT_NEAR(amplitude(2 * p.respHz), c.harmonic * c.rsaMs, 0.08 * c.rsaMs + 1.0);
        EXPECT_NEAR(amplitude(p.slowHz), c.slowMs, 0.08 * c.slowMs + 1.0);
        EXPECT_NEAR(amplitude(p.vlfHz), c.vlfMs, 0.08 * c.vlfMs + 1.0);
    }
}

// The alternation is undone by the next beat: intervals with that SD whose neighbours are
// correlated by -1/2, so that successive differences are larger than the scatter itself.
TEST(SimulatorRhythm, AlternationIsUndoneByTheNextBeat) {
    SimulatorParams p;
    p.rsaMs = p.slowMs = p.vlfMs = p.jitterMs = 0;
    p.alternationMs = 20;
    const Intervals iv = intervalsOf(p);
    double var = 0, lag1 = 0;
    for (std::size_t i = 0; i < iv.rr.size(); ++i) {
        const double d = iv.rr[i] - iv.mean;
        var += d * d;
        if (i > 0) lag1 += d * (iv.rr[i - 1] - iv.mean);
    }
    EXPECT_NEAR(std::sqrt(var / double(iv.rr.size())), 20.0, 1.5);
    EXPECT_NEAR(lag1 / var, -0.5, 0.06);
}

TEST(SimulatorSeed, SameSeedSameSignalOtherSeedOtherSignal) {
    const auto record = [](const std::string& description) {
        Bench bench(description);
        std::vector<Long> values;
        for (const Electrodes& e : bench.acquire(5000))
            values.insert(values.end(), {e.r, e.l, e.f});
        return values;
    };
    const auto a = record("sim:seed=42");
    EXPECT_EQ(a, record("sim:seed=42"));
    EXPECT_NE(a, record("sim:seed=43"));
}

TEST(SimulatorSeed, NoiseLevelDoesNotChangeTheBeats) {
    SimulatorParams quiet, noisy;
    quiet.noiseUv = 0;
    noisy.noiseUv = 50;
    EcgSimulator a(quiet), b(noisy);
    Long e[3];
    for (int i = 0; i < 30000; ++i) {
        a.next(e);
        b.next(e);
    }
    ASSERT_EQ(a.beats().size(), b.beats().size());
    for (std::size_t i = 0; i < a.beats().size(); ++i)
        EXPECT_EQ(a.beats()[i].timeMs, b.beats()[i].timeMs);
}

TEST(SimulatorLeadsOff, OnlyNoiseUntilTheLeadsAreOn) {
    Bench bench("sim:leadsOff=3,noise=5,hum=100,wander=500");
    const auto frames = bench.acquire(6000);
    double sumSquares = 0;
    for (std::size_t k = 0; k < 3000; ++k)
        sumSquares += double(frames[k].leadII()) * frames[k].leadII();
    EXPECT_NEAR(std::sqrt(sumSquares / 3000), 5 * std::sqrt(2.0), 1.0);  // two electrodes' noise
    Long after = 0;
    for (std::size_t k = 3000; k < 6000; ++k) after = std::max(after, frames[k].leadII());
    EXPECT_GT(after, 1000);
    const auto beats = beatsBefore(*bench.device, 6000);
    ASSERT_FALSE(beats.empty());
    EXPECT_GE(beats.front().timeMs, 3000.0);
}

}  // namespace
}  // namespace platform::vasto2
