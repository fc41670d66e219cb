#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

std::size_t argmax(const Array1<double, kSpectrumPoints>& f) {
    std::size_t best = 1;
    for (std::size_t i = 2; i <= kSpectrumPoints; ++i) {
        if (f[i] > f[best]) best = i;
    }
    return best;
}

TEST(Spectrum, SingleToneLandsOnItsGridPoint) {
    struct Case {
        double frequencyHz;
        std::size_t index;  // grid point i is i / 200 Hz
    };
    for (const Case c : {Case{0.1, 20}, Case{0.25, 50}}) {
        SCOPED_TRACE(c.frequencyHz);
        const Analysed a = analyse(modulatedSeries(800, {{50, c.frequencyHz}}));
        const KorvanGroup& g = *a.g;
        ASSERT_EQ(g.NTRUE, g.N_RR);  // every beat normal
        EXPECT_EQ(argmax(g.FSP), c.index);
        EXPECT_EQ(a.peaks.EXTREMUMINDEX[1], static_cast<std::int32_t>(c.index));
        EXPECT_DOUBLE_EQ(a.peaks.EXTREMUMVALUE[1], g.FSP[c.index] * 1000);
    }
}

TEST(Spectrum, SlowWaveAndRespiratoryPeriods) {
    // The period is taken as 200 / (i - 1) s for the peak at grid point i.
    const Analysed slow = analyse(modulatedSeries(800, {{50, 0.1}}));
    EXPECT_DOUBLE_EQ(slow.g->TM, 200.0 / 19);
    EXPECT_GT(slow.g->SM, 50.0);  // percent: the low band dominates
    const Analysed breath = analyse(modulatedSeries(800, {{50, 0.25}}));
    EXPECT_DOUBLE_EQ(breath.g->TD, 200.0 / 49);
    EXPECT_GT(breath.g->SD, 50.0);
    EXPECT_NEAR(breath.g->CD, 60.0 * 49 / 200, 1e-12);  // breaths per minute
    EXPECT_NEAR(breath.g->CSS_CD, (200.0 / 49) / (breath.g->MATO / 1000), 1e-12);
}

TEST(Spectrum, SpreadAndSuccessiveDifferencesOfAToneMatchClosedForms) {
    // RR = m + A sin(2 pi f t): SDNN = A / sqrt 2; successive differences
    // 2 A cos(.) sin(pi f RR), so RMSSD = sqrt 2 A sin(pi f RR).
    const double amplitude = 50;
    for (const double f : {0.1, 0.25}) {
        SCOPED_TRACE(f);
        const Analysed a = analyse(modulatedSeries(800, {{amplitude, f}}));
        EXPECT_NEAR(a.g->SKO, amplitude / std::sqrt(2.0), 0.01 * amplitude / std::sqrt(2.0));
        const double rmssd = std::sqrt(2.0) * amplitude * std::sin(std::numbers::pi * f * 0.8);
        EXPECT_NEAR(a.g->RMSSD, rmssd, 0.01 * rmssd);
    }
}

TEST(Spectrum, TwoTonesGiveTheirPowerRatio) {
    // Band powers go with the squared amplitudes: LF/HF ~ (40/20)^2 = 4.
    const Analysed a = analyse(modulatedSeries(800, {{40, 0.1}, {20, 0.25}}));
    EXPECT_NEAR(a.g->SM_SD, 4.0, 0.15 * 4.0);
    EXPECT_NEAR(a.g->SM / a.g->SD, a.g->SM_SD, 1e-9);
}

TEST(Spectrum, ZeroCrossingOfTheAutocorrelation) {
    // A tone of 0.12 Hz sampled every 0.625 s: r(l) = cos(l theta), theta = 2 pi 0.12 0.625;
    // first r <= 0 at lag 4, LM = 4 + r(3) / (r(3) - r(4)).
    const double theta = 2 * std::numbers::pi * 0.12 * 0.625;
    const double expected = 4 + std::cos(3 * theta) / (std::cos(3 * theta) - std::cos(4 * theta));
    const Analysed a = analyse(modulatedSeries(800, {{50, 0.12}}));
    EXPECT_NEAR(a.g->LM, expected, 0.03);
}

TEST(Spectrum, TooShortOrFlatSeriesLeaveTheSpectrumZero) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> rr;
        double k3015;
    };
    const std::vector<Case> cases = {
        {"flat: zero variance", std::vector<std::int32_t>(300, 800), 1.0},
        {"16 s: 25 samples", modulatedSeries(800, {{50, 0.1}}, 16.0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Analysed a = analyse(c.rr);
        const KorvanGroup& g = *a.g;
        for (std::size_t i = 1; i <= kSpectrumPoints; ++i) EXPECT_EQ(g.FSP[i], 0.0) << i;
        for (double v : {g.LM, g.SO, g.SM, g.SD, g.SM_SD, g.IC, g.IAPNC, g.TM, g.TD, g.CD, g.CSS_CD,
                         g.SO_MS2, g.SM_MS2, g.SD_MS2}) {
            EXPECT_EQ(v, 0.0);
        }
        EXPECT_EQ(a.peaks, ExtremumGroup{});
        if (c.k3015 >= 0) {
            EXPECT_NEAR(g.K_30_15, c.k3015, 1e-12);
        }
    }
}

TEST(Spectrum, ThirtyFifteenRatio) {
    // Intervals rising by 3 ms per beat from 750 ms. Their (end time, length) points lie on a
    // smooth curve, so straight lines between them (and beyond the first, continued) stand
    // in for the spline: the longest value in the first 35 s over the shortest in 20 s.
    std::vector<std::int32_t> rr;
    for (int i = 0; i < 64; ++i) rr.push_back(750 + 3 * i);
    const Analysed a = analyse(rr);
    ASSERT_EQ(a.g->NTRUE, 64);
    std::vector<double> x, y;
    double end = 0;
    for (std::size_t k = 0; k + 1 < rr.size(); ++k) {  // the last interval is not a node
        end += rr[k];
        x.push_back(end);
        y.push_back(rr[k]);
    }
    const auto at = [&](double t) {
        std::size_t k = 1;
        while (k + 1 < x.size() && x[k] < t) ++k;
        return y[k - 1] + (t - x[k - 1]) * (y[k] - y[k - 1]) / (x[k] - x[k - 1]);
    };
    double shortest = 1e9, longest = 0;
    for (int step = 1; step <= 70; ++step) {
        const double v = at(500.0 * step);
        if (step <= 40) shortest = std::min(shortest, v);
        longest = std::max(longest, v);
    }
    EXPECT_NEAR(a.g->K_30_15, longest / shortest, 1e-3);
}

// ---- Band indices on hand-made estimates ----------------------------------------------------

Array1<double, kSpectrumPoints> flatBands(double vlf, double lf, double hf) {
    Array1<double, kSpectrumPoints> f;
    for (std::size_t i = 3; i <= 8; ++i) f[i] = vlf;
    for (std::size_t i = 9; i <= 30; ++i) f[i] = lf;
    for (std::size_t i = 31; i <= 80; ++i) f[i] = hf;
    return f;
}

TEST(BandIndices, FirstBandSet) {
    auto f = flatBands(0.06, 0.02, 0.01);
    f[1] = 0.1;
    f[2] = 0.08;
    f[19] = 0.05;  // low-band peak: TM = 200 / 18
    f[50] = 0.03;  // high-band peak: TD = 200 / 49
    // A = 0.06; 22 B = 21 * 0.02 + 0.05 = 0.47; 50 C = 49 * 0.01 + 0.03 = 0.52;
    // total = 0.36 + 0.47 + 0.52 + 0.18 = 1.53.
    const SpectralIndices s = bandIndices(f, 0.05, 0);
    EXPECT_DOUBLE_EQ(s.tmS, 200.0 / 18);
    EXPECT_DOUBLE_EQ(s.tdS, 200.0 / 49);
    EXPECT_NEAR(s.so, 0.36 / 1.53, 1e-12);
    EXPECT_NEAR(s.sm, 0.47 / 1.53, 1e-12);
    EXPECT_NEAR(s.sd, 0.52 / 1.53, 1e-12);
    EXPECT_NEAR(s.smSd, 0.47 / 0.52, 1e-12);
    EXPECT_NEAR(s.ic, 0.83 / 0.52, 1e-12);
    EXPECT_NEAR(s.iapnc, 0.36 / 0.47, 1e-12);
    EXPECT_NEAR(s.soMs2, 0.36 / 1.53 * 2500, 1e-9);  // SKO 50 ms: variance 2500 ms^2
    EXPECT_NEAR(s.smMs2, 0.47 / 1.53 * 2500, 1e-9);
    EXPECT_NEAR(s.sdMs2, 0.52 / 1.53 * 2500, 1e-9);
}

TEST(BandIndices, SecondBandSetTakesTheFirstTwoPointsIntoTheVeryLowBand) {
    auto f = flatBands(0.06, 0.02, 0.01);
    f[1] = 0.1;
    f[2] = 0.08;
    // A = (0.18 + 0.36) / 8 = 0.0675, but the total still weighs it by 6: 22 B = 0.44,
    // 50 C = 0.5, total = 0.405 + 0.44 + 0.5 + 0.18 = 1.525; SO = 8 A / total.
    const SpectralIndices s = bandIndices(f, 0.05, 1);
    EXPECT_NEAR(s.so, 0.54 / 1.525, 1e-12);
    EXPECT_NEAR(s.sm, 0.44 / 1.525, 1e-12);
    EXPECT_NEAR(s.ic, (0.405 + 0.44) / 0.5, 1e-12);
    EXPECT_NEAR(s.iapnc, 0.405 / 0.44, 1e-12);
}

TEST(BandIndices, EmptyAndNegativeBands) {
    struct Case {
        const char* what;
        Array1<double, kSpectrumPoints> f;
        double tmS, tdS, ic, iapnc, smSd;
    };
    auto negativeLow = flatBands(0.06, -0.01, 0.01);
    auto negativeHigh = flatBands(0.06, 0.02, -0.01);
    auto tie = flatBands(0.06, 0.02, 0.01);
    tie[12] = tie[20] = 0.05;
    const std::vector<Case> cases = {
        // No low band: TM not found, IAPNC 10 because the very-low band is not empty.
        // A flat high band peaks at its first point, 31: TD = 200 / 30.
        {"zero low band", flatBands(0.06, 0, 0.01), 0, 200.0 / 30, 0.36 / 0.5, 10, 0},
        // A negative low band has a period from its fallback point 9 (200 / 8) but mean 0.
        {"negative low band", negativeLow, 25.0, 200.0 / 30, 0.36 / 0.5, 10, 0},
        // A negative high band: TD from fallback point 23, C = 0, so IC = 100, LF/HF = 0.
        {"negative high band", negativeHigh, 200.0 / 8, 200.0 / 22, 100, 0.36 / 0.44, 0},
        {"all zero", Array1<double, kSpectrumPoints>{}, 0, 0, 0, 0, 0},
        {"equal highest points: the first", tie, 200.0 / 11, 200.0 / 30, (0.36 + 0.5) / 0.5,
         0.36 / 0.5, 0.5 / 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpectralIndices s = bandIndices(c.f, 0.05, 0);
        EXPECT_NEAR(s.tmS, c.tmS, 1e-12);
        EXPECT_NEAR(s.tdS, c.tdS, 1e-12);
        EXPECT_NEAR(s.ic, c.ic, 1e-12);
        EXPECT_NEAR(s.iapnc, c.iapnc, 1e-12);
        EXPECT_NEAR(s.smSd, c.smSd, 1e-12);
    }
}

// ---- Peaks -------------------------------------------------------------------------------

constexpr double kUnit = 1.0 / 1024;  // exact in binary, so flat stretches have no curvature

TEST(SpectralPeaks, LocalMaximumShoulderAndFirstPoint) {
    Array1<double, kSpectrumPoints> f;
    const std::vector<std::pair<std::size_t, double>> points = {
        {1, 48},  {2, 16},  {18, 20}, {19, 30}, {20, 40}, {21, 36}, {22, 30},
        {23, 26}, {24, 24}, {25, 20}, {26, 14}, {27, 8},  {28, 2},  {79, 0.5}};
    for (const auto& [i, v] : points) f[i] = v * kUnit;
    // Curvature F[k+1] - 2 F[k] + F[k-1] turns from -2 (k = 24) to +2 (k = 23) on the falling
    // stretch 30 > 26 > 24: a shoulder at 24. The peak at 20; the first point, higher than
    // the second, at 1; the rise at 79 is below 1 after scaling by 1000.
    const ExtremumGroup p = findSpectralPeaks(f);
    EXPECT_EQ(p.EXTREMUMINDEX[1], 1);
    EXPECT_EQ(p.EXTREMUMINDEX[2], 20);
    EXPECT_EQ(p.EXTREMUMINDEX[3], 24);
    EXPECT_EQ(p.EXTREMUMINDEX[4], 0);
    EXPECT_DOUBLE_EQ(p.EXTREMUMVALUE[1], 48 * kUnit * 1000);
    EXPECT_DOUBLE_EQ(p.EXTREMUMVALUE[2], 40 * kUnit * 1000);
    EXPECT_DOUBLE_EQ(p.EXTREMUMVALUE[3], 24 * kUnit * 1000);
    EXPECT_EQ(p.EXTREMUMVALUE[4], 0.0);
}

TEST(SpectralPeaks, EqualPeaksKeepTheOrderFound) {
    // Two triangles of equal height at 30 and 60; the scan runs from the top, so 60 first.
    Array1<double, kSpectrumPoints> f;
    for (std::size_t i = 1; i <= kSpectrumPoints; ++i) {
        for (const int c : {30, 60}) {
            const double v = 64 - 16 * std::abs(static_cast<int>(i) - c);
            if (v > 0) f[i] += v * kUnit;
        }
    }
    f[79] = 0.25 * kUnit;  // a falling top, so the running slope starts non-zero
    const ExtremumGroup p = findSpectralPeaks(f);
    EXPECT_EQ(p.EXTREMUMINDEX[1], 60);
    EXPECT_EQ(p.EXTREMUMINDEX[2], 30);
    EXPECT_EQ(p.EXTREMUMINDEX[3], 0);
    EXPECT_DOUBLE_EQ(p.EXTREMUMVALUE[1], p.EXTREMUMVALUE[2]);
}

TEST(SpectralPeaks, MoreThanThirtyCandidatesKeepTheThirtyStrongest) {
    // A comb: every even point a local maximum, growing with the index: 39 maxima (2..78).
    Array1<double, kSpectrumPoints> f;
    for (std::size_t i = 1; i <= kSpectrumPoints; ++i)
        f[i] = i % 2 == 0 ? (10.0 + i) / 1000 : 0.005;
    const ExtremumGroup p = findSpectralPeaks(f);
    for (std::size_t n = 1; n <= kPeaks; ++n) {
        const auto expected = static_cast<std::int32_t>(80 - 2 * n);  // 78, 76, ..., 20
        EXPECT_EQ(p.EXTREMUMINDEX[n], expected) << n;
        EXPECT_NEAR(p.EXTREMUMVALUE[n], 10.0 + expected, 1e-9) << n;
    }
}

TEST(SpectralPeaks, ValuesBelowOneThousandthAreNoCandidates) {
    Array1<double, kSpectrumPoints> f;
    f[40] = 0.000999;
    f[41] = 0.0005;
    f[80] = -0.001;
    EXPECT_EQ(findSpectralPeaks(f), ExtremumGroup{});
}

}  // namespace
