/*
 * Checks the statistical moments and the variation pulsometry directly on short Typed series,
 * against long-double two-pass references and values worked by hand. statisticalMoments must use
 * only intervals of type 0, agree with twoPass on mean and SD in both ms and s, and give 0
 * wherever a value cannot be defined. variationPulsometry is checked for its 28 fixed bins and
 * their edges, its mode choice, truncated bin percentages, the steady range, the indices derived
 * from mode, AMO and range, and the 11-bin histogram around the mean. That histogram is built here
 * only when a nonzero SD is passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

// Skewness and excess by the definitions (population central moments over the sample SD),
// two passes in long double.
struct Shape {
    double skew, excess;
};
// The central moments are divided by n, but the SD comes from the n - 1 variance. For 700, 700,
// 700, 1000 this gives (3 (-75)^3 + 225^3) / 4 / 150^3 = 0.75, the figure the hand-computed test
// expects. Every caller passes at least two values.
Shape referenceShape(const std::vector<double>& x) {
    long double mean = 0;
    for (double v : x) mean += v;
    mean /= x.size();
    long double m2 = 0, m3 = 0, m4 = 0;
    for (double v : x) {
        const long double d = v - mean;
        m2 += d * d;
        m3 += d * d * d;
        m4 += d * d * d * d;
    }
    // This is the sample variance (n - 1), which matches the SD that statisticalMoments reports.
    const long double var = m2 / (x.size() - 1);
    const long double sd = std::sqrt(var);
    return {static_cast<double>(m3 / x.size() / (sd * sd * sd)),
            static_cast<double>(m4 / x.size() / (var * var) - 3)};
}

TEST(StatisticalMoments, MatchTwoPassReferenceOverNormalIntervalsOnly) {
    const std::vector<Typed> cases = {
        {{812, 790, 845, 803, 770, 828, 799, 860, 811, 784}, allNormal(10)},
        {{700, 700, 700, 1000}, allNormal(4)},
        // Non-normal intervals do not count, whatever their length.
        {{800, 2400, 820, 300, 780, 810, 1650, 790}, {0, 2, 0, 1, 0, 0, 2, 0}},
        // A spread tiny against the mean: one-pass sums in seconds would cancel.
        {{100000, 100001, 100000, 100002, 100001, 100000}, allNormal(6)},
    };
    // Builds the reference set from the type-0 intervals alone, which is the rule
    // statisticalMoments must follow.
    for (const Typed& c : cases) {
        std::vector<double> normal;
        for (std::size_t i = 0; i < c.rr.size(); ++i) {
            if (c.types[i] == 0) normal.push_back(c.rr[i]);
        }
        // Prints the series so that a failing case can be told apart from the others.
        SCOPED_TRACE(::testing::PrintToString(c.rr));
        const MeanSd ref = twoPass(normal);
        const Shape shape = referenceShape(normal);
        const Moments m = statisticalMoments(c.rrSpan(), c.typeSpan());
        EXPECT_EQ(m.n, static_cast<std::int32_t>(normal.size()));
        EXPECT_NEAR(m.meanMs, ref.mean, 1e-9 * ref.mean);
        // A bound of 1e-12 times the mean in ms is a relative bound of 1e-9 on the mean in
        // seconds.
        EXPECT_NEAR(m.meanS, ref.mean / 1000, 1e-12 * ref.mean);
        EXPECT_NEAR(m.sdMs, ref.sd, 1e-9 * ref.sd);
        EXPECT_NEAR(m.sdS, ref.sd / 1000, 1e-12 * ref.sd);
        // TP is the variance in s^2 scaled by 1000, so it equals sdMs^2 / 1000. For example, an SD
        // of 150 ms gives 22.5.
        EXPECT_NEAR(m.tp, ref.sd * ref.sd / 1000, 1e-9 * ref.sd * ref.sd / 1000);
        EXPECT_NEAR(m.skewness, shape.skew, 1e-9);
        EXPECT_NEAR(m.excess, shape.excess, 1e-9);
    }
}

TEST(StatisticalMoments, HandComputedSmallSeries) {
    // 700, 700, 700, 1000: mean 775, deviations -75 x3 and 225; sum of squares 67500.
    const Typed s{{700, 700, 700, 1000}, allNormal(4)};
    const Moments m = statisticalMoments(s.rrSpan(), s.typeSpan());
    EXPECT_DOUBLE_EQ(m.meanS, 0.775);
    EXPECT_DOUBLE_EQ(m.sdMs, 150.0);       // sqrt(67500 / 3)
    EXPECT_DOUBLE_EQ(m.tp, 22.5);          // 0.0225 s^2 * 1000
    EXPECT_NEAR(m.skewness, 0.75, 1e-12);  // (3 (-75)^3 + 225^3) / 4 / 150^3
}

// One normal interval still defines its own mean, but no spread. A constant series has an SD of 0,
// so skewness and excess would be 0 / 0; all of these must come back as 0.
TEST(StatisticalMoments, UndefinedValuesAreZero) {
    struct Case {
        const char* what;
        Typed s;
        std::int32_t n;
        double meanS;
    };
    const std::vector<Case> cases = {
        {"no normal interval", {{800, 900}, {1, 2}}, 0, 0.0},
        {"one normal interval", {{800, 900}, {0, 2}}, 1, 0.8},
        {"constant series", {std::vector<std::int32_t>(50, 810), allNormal(50)}, 50, 0.81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Moments m = statisticalMoments(c.s.rrSpan(), c.s.typeSpan());
        EXPECT_EQ(m.n, c.n);
        EXPECT_DOUBLE_EQ(m.meanS, c.meanS);
        EXPECT_EQ(m.sdS, 0.0);
        EXPECT_EQ(m.tp, 0.0);
        EXPECT_EQ(m.skewness, 0.0);
        EXPECT_EQ(m.excess, 0.0);
    }
}

// All 100 intervals land in bin 12 (800..849 ms). Its centre, 825 ms, is the mode, and PAPR is AMO
// divided by that mode.
TEST(VariationPulsometry, ConstantSeriesOf810Ms) {
    const Typed s{std::vector<std::int32_t>(100, 810), allNormal(100)};
    const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0.81, 0.0);
    for (int k = 1; k <= 28; ++k) EXPECT_EQ(p.gmas[k], k == 12 ? 100 : 0) << "bin " << k;
    EXPECT_DOUBLE_EQ(p.amoPct, 100.0);
    EXPECT_DOUBLE_EQ(p.rrMinS, 0.81);
    EXPECT_DOUBLE_EQ(p.rrMaxS, 0.81);
    EXPECT_EQ(p.vrS, 0.0);
    EXPECT_FALSE(p.fineBuilt);
    EXPECT_DOUBLE_EQ(p.modeS(), 0.825);
    // A zero range: the indices are unbounded (the criteria read them so; storage makes them 0).
    EXPECT_EQ(p.ivr, std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.vpr, std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.inb, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(p.papr, 100.0 / 0.825);
}

TEST(VariationPulsometry, FixedBinOfOneInterval) {
    // Edges in whole ms: bin 1 up to 300, bin 2 above 300 below 350, then 50-ms bins that
    // include their lower edge, bin 28 from 1600 on.
    const std::vector<std::pair<std::int32_t, int>> cases = {
        {200, 1},  {300, 1},  {301, 2},  {349, 2},   {350, 3},   {399, 3},   {400, 4},
        {810, 12}, {849, 12}, {850, 13}, {1599, 27}, {1600, 28}, {1700, 28},
    };
    for (const auto& [x, bin] : cases) {
        const Typed s{{x}, {0}};
        // An SD of 0 means no histogram around the mean, so only the fixed bins are filled.
        const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), x / 1000.0, 0.0);
        for (int k = 1; k <= 28; ++k)
            EXPECT_EQ(p.gmas[k], k == bin ? 100 : 0) << x << " ms, bin " << k;
    }
}

// A tie between bins goes to the later bin. The open-ended bins 1 and 28 never become the mode:
// when every interval lies in them, the mode falls on bin 27 with a count of 0.
TEST(VariationPulsometry, ModeBinChoice) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> rr;
        double modeS;
        double amoPct;
    };
    const std::vector<Case> cases = {
        {"equal counts: the later bin", {800, 800, 900, 900}, 0.925, 50.0},
        {"only bins 1 and 28: bin 27", {1700, 1800, 250}, 1.575, 0.0},
        {"800 ms bin", {805, 820, 845, 900}, 0.825, 75.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Typed s{c.rr, allNormal(c.rr.size())};
        // Mean and SD are 0 here, so only the fixed mode is examined.
        const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0, 0);
        EXPECT_DOUBLE_EQ(p.fixedModeS, c.modeS);
        EXPECT_DOUBLE_EQ(p.amoPct, c.amoPct);
    }
}

TEST(VariationPulsometry, PercentagesAreTruncatedButAmplitudeIsNot) {
    const Typed s{{800, 800, 800, 900, 900, 900, 900}, allNormal(7)};
    const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0, 0);
    // 3 / 7 = 42.86 % is stored truncated to 42.
    EXPECT_EQ(p.gmas[12], 42);  // 3 of 7
    EXPECT_EQ(p.gmas[14], 57);  // 4 of 7
    EXPECT_DOUBLE_EQ(p.amoPct, 400.0 / 7.0);
}

// An interval enters the range only if its ratio to the interval before it lies strictly between
// 0.8 and 1.2. The first interval has no predecessor and never enters. With no steady interval at
// all, minimum and maximum stay 0.
TEST(VariationPulsometry, SteadyRange) {
    struct Case {
        const char* what;
        Typed s;
        double minS, maxS;
    };
    const std::vector<Case> cases = {
        {"1700 ms after 1500 ms is steady", {{1500, 1700, 800, 800}, allNormal(4)}, 0.8, 1.7},
        {"1700 ms after 1000 ms is not", {{1000, 1700, 800, 800}, allNormal(4)}, 0.8, 0.8},
        {"the first normal interval never enters", {{600, 700, 750}, allNormal(3)}, 0.7, 0.75},
        {"960 after 800 is a ratio of exactly 1.2: not steady", {{800, 960}, allNormal(2)}, 0, 0},
        {"800 after 960 (0.833) is", {{960, 800}, allNormal(2)}, 0.8, 0.8},
        {"640 after 800 is a ratio of exactly 0.8: not steady", {{800, 640}, allNormal(2)}, 0, 0},
        {"the interval before may be of any type", {{800, 820, 830}, {0, 1, 0}}, 0.83, 0.83},
        {"and counts even when it is long", {{800, 1300, 830}, {0, 2, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pulsometry p = variationPulsometry(c.s.rrSpan(), c.s.typeSpan(), 0, 0);
        EXPECT_DOUBLE_EQ(p.rrMinS, c.minS);
        EXPECT_DOUBLE_EQ(p.rrMaxS, c.maxS);
        // The expected range is taken from rounded whole ms, so a difference such as 1.7 - 0.8 s
        // is compared without binary rounding error.
        EXPECT_DOUBLE_EQ(p.vrS,
                         (std::llround(c.maxS * 1000) - std::llround(c.minS * 1000)) / 1000.0);
    }
}

// With AMO 40 %, a range of 0.1 s and a mode of 0.875 s: IVR = 40 / 0.1 = 400, PAPR = 40 / 0.875,
// VPR = 1 / (0.875 * 0.1), and INB = 40 / (2 * 0.1 * 0.875).
TEST(VariationPulsometry, DerivedIndicesByHand) {
    // Bins 12, 13, 14, 13, 12: tie of 12 and 13 goes to 13, mode 0.875 s, AMO 40 %;
    // steady range 800..900 ms.
    const Typed s{{800, 850, 900, 850, 800}, allNormal(5)};
    const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0, 0);
    EXPECT_DOUBLE_EQ(p.fixedModeS, 0.875);
    EXPECT_DOUBLE_EQ(p.amoPct, 40.0);
    EXPECT_DOUBLE_EQ(p.vrS, 0.1);
    EXPECT_NEAR(p.ivr, 400.0, 1e-9);
    EXPECT_NEAR(p.papr, 40.0 / 0.875, 1e-12);
    EXPECT_NEAR(p.vpr, 1.0 / 0.0875, 1e-9);
    EXPECT_NEAR(p.inb, 40.0 / 0.175, 1e-9);
}

TEST(VariationPulsometry, HistogramAroundTheMean) {
    // 700, 800, 800, 800, 900: mean 0.8 s, SD sqrt(0.005) s. Bins of w = 6 SD / 9 from
    // lo = 0.8 - 3 SD: 700 ms lies 2.38 w above lo (bin 4), 800 ms 4.5 w (bin 6), 900 ms
    // 6.62 w (bin 8). The mode is the centre of bin 6: lo + 4.5 w = the mean.
    const Typed s{{700, 800, 800, 800, 900}, allNormal(5)};
    // The deviations are -100, 0, 0, 0, 100 ms, so the variance is 20000 / 4 = 5000 ms^2 = 0.005
    // s^2.
    const double sd = std::sqrt(0.005);
    const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0.8, sd);
    ASSERT_TRUE(p.fineBuilt);
    for (int k = 1; k <= 11; ++k) {
        const int expected = k == 4 || k == 8 ? 20 : k == 6 ? 60 : 0;
        EXPECT_EQ(p.utgmas[k], expected) << "bin " << k;
    }
    EXPECT_NEAR(p.modeS(), 0.8, 1e-12);
    // modeS() follows the histogram around the mean, while fixedModeS stays at the centre of fixed
    // bin 12.
    EXPECT_DOUBLE_EQ(p.fixedModeS, 0.825);  // the indices keep the fixed mode
}

// With no type-0 interval, the bins, mode, AMO and PAPR must all be 0 rather than the result of a
// division by a zero count.
TEST(VariationPulsometry, NoNormalIntervalGivesZeroEverywhere) {
    const Typed s{{800, 900, 850}, {1, 2, 3}};
    const Pulsometry p = variationPulsometry(s.rrSpan(), s.typeSpan(), 0, 0);
    for (int k = 1; k <= 28; ++k) EXPECT_EQ(p.gmas[k], 0);
    EXPECT_EQ(p.modeS(), 0.0);
    EXPECT_EQ(p.amoPct, 0.0);
    EXPECT_EQ(p.papr, 0.0);
    EXPECT_FALSE(p.fineBuilt);
}

}  // namespace
