// The three filters against closed forms: the first-order high-pass's gain and step response,
// the moving average's nulls and DC gain, the mains canceller's suppression, its adaptation
// and what it leaves of a QRS complex; and the handle calls of the device interface.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/vasto2.h"
#include "platform/vasto2_filters.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"

namespace platform::vasto2 {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = 1000.0;

std::vector<Long> sine(std::size_t n, double hz, double amplitude, double phase = 0.0) {
    std::vector<Long> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = Long(std::lround(amplitude * std::sin(2 * kPi * hz * double(i) / kRate + phase)));
    return x;
}

// Amplitude of the hz component of x[from, to) by projection; the window holds whole periods.
double amplitudeAt(const std::vector<Long>& x, double hz, std::size_t from, std::size_t to) {
    double s = 0, c = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double w = 2 * kPi * hz * double(i) / kRate;
        s += x[i] * std::sin(w);
        c += x[i] * std::cos(w);
    }
    return 2.0 * std::hypot(s, c) / double(to - from);
}

template <class Filter>
std::vector<Long> run(Filter& f, std::vector<Long> x) {
    f.process(x.data(), x.data(), x.size());
    return x;
}

// --- high-pass ------------------------------------------------------------------------------

TEST(HighPass, GainFollowsTheFirstOrderResponse) {
    // |H(f)| = f / sqrt(f^2 + fc^2) for a cut-off fc of 0.5 Hz.
    for (const double hz : {0.25, 0.5, 1.0, 5.0}) {
        SCOPED_TRACE(hz);
        HighPassFilter f;
        ASSERT_TRUE(f.set(kRate, 0.0, 0.5));
        const auto y = run(f, sine(48000, hz, 20000.0));
        const double expected = hz / std::hypot(hz, 0.5);
        EXPECT_NEAR(amplitudeAt(y, hz, 8000, 48000) / 20000.0, expected, 0.005);
    }
}

TEST(HighPass, StepDecaysWithTheTimeConstant) {
    struct Case {
        double timeConstantS, cutoffHz, tauS;  // the cut-off wins when both are given
    };
    for (const Case c : {Case{1.5, 0.0, 1.5}, Case{5.0, 0.5, 1.0 / (2 * kPi * 0.5)}}) {
        SCOPED_TRACE(c.tauS);
        HighPassFilter f;
        ASSERT_TRUE(f.set(kRate, c.timeConstantS, c.cutoffHz));
        std::vector<Long> x(6000, 0);
        std::fill(x.begin() + 1000, x.end(), 10000);
        const auto y = run(f, x);
        EXPECT_EQ(y[999], 0);
        EXPECT_EQ(y[1000], 10000);
        for (const double t : {0.5, 1.0, 2.0}) {
            const std::size_t k = 1000 + std::size_t(std::lround(t * c.tauS * kRate));
            EXPECT_NEAR(y[k], 10000.0 * std::exp(-double(k - 1000) / (c.tauS * kRate)), 1.0);
        }
    }
}

TEST(HighPass, StartsSettledAndKeepsStateAcrossBlocks) {
    HighPassFilter whole, split;
    ASSERT_TRUE(whole.set(kRate, 0.0, 0.5));
    ASSERT_TRUE(split.set(kRate, 0.0, 0.5));
    auto x = sine(3000, 3.0, 800.0);
    for (auto& v : x) v += 300000;  // an electrode offset: no transient from it
    const auto y = run(whole, x);
    EXPECT_EQ(y[0], 0);
    std::vector<Long> z = x;
    for (std::size_t at = 0; at < z.size(); at += 7)
        split.process(z.data() + at, z.data() + at, std::min<std::size_t>(7, z.size() - at));
    EXPECT_EQ(z, y);
}

// --- moving average ---------------------------------------------------------------------------

TEST(MovingAverage, NullsAtItsFrequencyAndPassesDc) {
    struct Case {
        double firstNullHz, windowS;
        std::size_t window;
    };
    for (const Case c : {Case{100, 0, 10}, Case{0, 0.02, 20}, Case{50, 0.1, 20}}) {
        SCOPED_TRACE(c.window);
        MovingAverageFilter f;
        ASSERT_TRUE(f.set(kRate, c.firstNullHz, c.windowS));
        ASSERT_EQ(f.window(), c.window);
        const double nullHz = kRate / double(c.window);
        const auto y = run(f, sine(2000, nullHz, 10000.0));
        for (std::size_t i = c.window; i < y.size(); ++i) ASSERT_LE(std::abs(y[i]), 1) << i;
        const auto y2 = run(f, sine(2000, 2 * nullHz, 10000.0));  // every multiple is a null
        for (std::size_t i = c.window; i < y2.size(); ++i) ASSERT_LE(std::abs(y2[i]), 1) << i;
        // Between nulls: |sin(pi f N / rate) / (N sin(pi f / rate))|.
        const double hz = nullHz / 2;
        const double gain = std::fabs(std::sin(kPi * hz * double(c.window) / kRate) /
                                      (double(c.window) * std::sin(kPi * hz / kRate)));
        const auto y3 = run(f, sine(4000, hz, 10000.0));
        EXPECT_NEAR(amplitudeAt(y3, hz, 2000, 4000), 10000.0 * gain, 5.0);
    }
    MovingAverageFilter f;
    ASSERT_TRUE(f.set(kRate, 100, 0));
    const auto y = run(f, std::vector<Long>(50, -1234));
    for (Long v : y) EXPECT_EQ(v, -1234);
}

TEST(MovingAverage, RoundsTheMeanHalfAwayFromZero) {
    MovingAverageFilter f;
    ASSERT_TRUE(f.set(kRate, 500, 0));  // two samples
    const auto y = run(f, {0, 1, 2, -2, -1, -1});
    EXPECT_EQ(y, (std::vector<Long>{0, 1, 2, 0, -2, -1}));  // 0.5 -> 1, 1.5 -> 2, -1.5 -> -2
}

// --- mains canceller --------------------------------------------------------------------------

TEST(MainsCanceller, RemovesTheHumAndKeepsTheSignal) {
    MainsCanceller f;
    ASSERT_TRUE(f.set(kRate, 50));
    auto x = sine(5000, 7.0, 2000.0);
    const auto hum = sine(5000, 50.0, 500.0, 0.3);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += hum[i];
    const auto y = run(f, x);
    // After 2 s (ten adaptation times) the hum is below 1 % and the 7-Hz signal within 1 %.
    EXPECT_LT(amplitudeAt(y, 50.0, 2000, 5000), 5.0);
    EXPECT_NEAR(amplitudeAt(y, 7.0, 2000, 5000), 2000.0, 20.0);
    EXPECT_NEAR(f.humAmplitude(), 500.0, 10.0);
}

TEST(MainsCanceller, FollowsAChangeOfHumAmplitudeAndPhase) {
    MainsCanceller f;
    ASSERT_TRUE(f.set(kRate, 50));
    const auto before = sine(3000, 50.0, 500.0, 0.3);
    const auto after = sine(7000, 50.0, 1000.0, 1.5);
    std::vector<Long> x = before;
    x.insert(x.end(), after.begin() + 3000, after.end());  // the hum doubles and shifts at 3 s
    const auto y = run(f, x);
    EXPECT_LT(amplitudeAt(y, 50.0, 2000, 3000), 5.0);
    EXPECT_GT(amplitudeAt(y, 50.0, 3000, 3100), 400.0);  // the change gets through at first
    ASSERT_EQ(y.size(), 7000u);
    EXPECT_LT(amplitudeAt(y, 50.0, 4000, 7000), 10.0);  // and is gone within a second
}

TEST(MainsCanceller, FollowsASlowlyDriftingHum) {
    // 50.02 Hz (the phase drifts by 7 degrees a second) with its amplitude swinging by 30 %.
    MainsCanceller f;
    ASSERT_TRUE(f.set(kRate, 50));
    std::vector<Long> x(20000);
    double sumSquares = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kRate;
        x[i] = Long(std::lround(500.0 * (1 + 0.3 * std::sin(2 * kPi * 0.1 * t)) *
                                std::sin(2 * kPi * 50.02 * t)));
        if (i >= 5000) sumSquares += double(x[i]) * x[i];
    }
    const auto y = run(f, x);
    double residual = 0;
    for (std::size_t i = 5000; i < y.size(); ++i) residual += double(y[i]) * y[i];
    EXPECT_LT(std::sqrt(residual / sumSquares), 0.05);  // hum power down by more than 26 dB
}

// The complexes of a simulated ECG (lead II scaled by 8, as the acquisition derives it) pass
// nearly unchanged while a 30-uV hum is removed.
TEST(MainsCanceller, LeavesQrsComplexesNearlyIntact) {
    SimulatorParams clean;
    clean.noiseUv = 0;
    clean.wanderUv = 0;
    clean.humUv = 0;
    SimulatorParams humming = clean;
    humming.humUv = 30;
    EcgSimulator a(clean), b(humming);
    const std::size_t n = 60000;
    std::vector<Long> reference(n), x(n);
    Long e[3];
    for (std::size_t i = 0; i < n; ++i) {
        a.next(e);
        reference[i] = (e[2] - e[0]) * 8;
        b.next(e);
        x[i] = (e[2] - e[0]) * 8;
    }
    MainsCanceller f;
    ASSERT_TRUE(f.set(kRate, 50));
    const auto y = run(f, x);
    const double rPeak = 1200.0 * 8;
    double worst = 0;
    for (std::size_t i = 2000; i < n; ++i)
        worst = std::max(worst, std::fabs(double(y[i] - reference[i])));
    EXPECT_LT(worst, 0.01 * rPeak);
    for (const TrueBeat& beat : a.beats()) {
        const auto k = std::size_t(std::lround(beat.timeMs));
        if (k < 2000 || k >= n) continue;
        EXPECT_NEAR(y[k], reference[k], 0.01 * rPeak) << beat.timeMs;
    }
    std::vector<Long> left(n);  // what is left of the hum
    for (std::size_t i = 0; i < n; ++i) left[i] = y[i] - reference[i];
    EXPECT_LT(amplitudeAt(left, 50.0, 10000, 60000), 0.1 * 30 * 8);
}

// --- the handle calls -------------------------------------------------------------------------

TEST(FilterHandles, UnknownOrForeignHandlesAreErrorsAndUnsetFiltersPassThrough) {
    platform::VirtualClock clock;
    auto device = makeDevice("sim", clock);
    ASSERT_TRUE(device);
    const Long hf = device->HFCreate(), wf = device->WFCreate(), af = device->AFCreate();
    EXPECT_NE(hf, 0);
    EXPECT_NE(hf, wf);
    EXPECT_NE(wf, af);

    Long data[4] = {5, -7, 100000, 3};
    const Long original[4] = {5, -7, 100000, 3};
    Long out[4] = {};
    EXPECT_EQ(device->HFProcess32(hf, data, out, 4), kOk);  // created, never set
    EXPECT_EQ(device->WFProcess32(wf, data, data, 4), kOk);
    EXPECT_EQ(device->AFProcess32(af, data, data, 4), kOk);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i], original[i]);
        EXPECT_EQ(data[i], original[i]);
    }
    EXPECT_EQ(device->HFSet(hf, 1000, 0, 0), kOk);  // nothing to cut: still pass-through
    EXPECT_EQ(device->HFProcess32(hf, data, data, 4), kOk);
    EXPECT_EQ(data[2], 100000);

    EXPECT_EQ(device->HFProcess32(wf, data, data, 4), kErrBadHandle);
    EXPECT_EQ(device->WFSet(af, 1000, 100, 0), kErrBadHandle);
    EXPECT_EQ(device->AFSetEx(hf, 1000, 50), kErrBadHandle);
    EXPECT_EQ(device->AFProcess32(999, data, data, 4), kErrBadHandle);
    EXPECT_EQ(device->HFProcess32(hf, data, data, -1), kErrBadArgument);
    EXPECT_EQ(device->HFSet(hf, 0, 0, 0.5), kErrBadArgument);
    EXPECT_EQ(device->WFSet(wf, 1000, std::nan(""), 0), kErrBadArgument);
    EXPECT_EQ(device->AFSetEx(af, 1000, 500), kErrBadArgument);  // not below half the rate

    EXPECT_EQ(device->HFDestroy(hf), kOk);
    EXPECT_EQ(device->HFDestroy(hf), kErrBadHandle);
    EXPECT_EQ(device->HFProcess32(hf, data, data, 4), kErrBadHandle);
    EXPECT_EQ(device->WFDestroy(af), kErrBadHandle);
    EXPECT_EQ(device->WFDestroy(wf), kOk);
    EXPECT_EQ(device->AFDestroy(af), kOk);
}

}  // namespace
}  // namespace platform::vasto2
