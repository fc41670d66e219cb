#include <gtest/gtest.h>

#include <cmath>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

TEST(SuccessiveDifferences, Fixtures) {
    struct Case {
        const char* what;
        Typed s;
        SuccessiveDiffs expected;
    };
    const double r20000over3 = std::sqrt(20000.0 / 3);
    const std::vector<Case> cases = {
        // The first pair (800 -> 900) only seeds the ranges; then differences -100, +100.
        {"800, 900, 800, 900",
         {{800, 900, 800, 900}, allNormal(4)},
         {4, 2, r20000over3, r20000over3, 100 * (1.125 - 800.0 / 900)}},
        // Differences of exactly 50 ms are not counted; the two pairs after the seed give
        // -50 and +50 (sum 0).
        {"differences of exactly 50",
         {{800, 850, 900, 850}, allNormal(4)},
         {4, 0, std::sqrt(5000.0 / 3), std::sqrt(5000.0 / 3), 50 * (900.0 / 850 - 800.0 / 850)}},
        // 960 -> 800 is a ratio of exactly 1.2: not used, yet it counts in the divisor 4.
        // Used after the seed: 810 -> 960 (-150) and 800 -> 830 (-30).
        {"ratio 1.2 is not a pair",
         {{800, 810, 960, 800, 830}, allNormal(5)},
         {5, 1, std::sqrt(23400.0 / 4), std::sqrt(23400.0 / 4 - 45.0 * 45.0),
          150 * (800.0 / 810 - 810.0 / 960)}},
        // An artefact between two normal intervals is skipped: 800 and 900 form the pair.
        {"artefact in between",
         {{700, 800, 300, 900}, {0, 0, 1, 0}},
         {3, 1, std::sqrt(10000.0 / 2), std::sqrt(10000.0 / 2 - 2500.0),
          100 * (800.0 / 900 - 700.0 / 800)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SuccessiveDiffs d = successiveDifferences(c.s.rrSpan(), c.s.typeSpan());
        EXPECT_EQ(d.rrNorma, c.expected.rrNorma);
        EXPECT_EQ(d.nn50, c.expected.nn50);
        EXPECT_NEAR(d.rmssdMs, c.expected.rmssdMs, 1e-9);
        EXPECT_NEAR(d.sdsdMs, c.expected.sdsdMs, 1e-9);
        EXPECT_NEAR(d.scatterHeap, c.expected.scatterHeap, 1e-9);
    }
}

TEST(SuccessiveDifferences, FewerThanTwoNormalIntervalsGiveZero) {
    for (const Typed& s : {Typed{{}, {}}, Typed{{800, 900}, {1, 2}}, Typed{{800, 900}, {0, 2}}}) {
        const SuccessiveDiffs d = successiveDifferences(s.rrSpan(), s.typeSpan());
        EXPECT_EQ(d.nn50, 0u);
        EXPECT_EQ(d.rmssdMs, 0.0);
        EXPECT_EQ(d.sdsdMs, 0.0);
        EXPECT_EQ(d.scatterHeap, 0.0);
    }
}

TEST(SuccessiveDifferences, AlternatingSeriesThroughTheWholeAnalysis) {
    // N alternating intervals of 800 and 900 ms: N - 1 pairs, the first seeds, the other
    // N - 2 differ by 100 ms with alternating sign. Closed forms:
    //   NN50 = N - 2, RMSSD = sqrt((N - 2) 10^4 / (N - 1)), pNN50 = 100 (N - 2) / N,
    //   SDSD = sqrt(RMSSD^2 - (D1 / (N - 1))^2) with D1 = 0 for even N - 2,
    //   compactness = (900 - 800) (9/8 - 8/9).
    const int n = 340;
    std::vector<std::int32_t> rr;
    for (int i = 0; i < n; ++i) rr.push_back(i % 2 == 0 ? 800 : 900);
    const Analysed a = analyse(rr);
    const KorvanGroup& g = *a.g;
    ASSERT_EQ(g.RR_NORMA, static_cast<std::uint32_t>(n));  // every beat normal
    EXPECT_EQ(g.NN50, static_cast<std::uint32_t>(n - 2));
    const double rmssd = std::sqrt((n - 2) * 1e4 / (n - 1));
    EXPECT_NEAR(g.RMSSD, rmssd, 1e-9);
    EXPECT_NEAR(g.SDSD, rmssd, 1e-9);
    EXPECT_NEAR(g.PNN50, 100.0 * (n - 2) / n, 1e-12);
    EXPECT_NEAR(g.SCATTERHEAP, 100 * (9.0 / 8 - 8.0 / 9), 1e-9);
}

TEST(SuccessiveDifferences, PercentageIsExactDecimal) {
    // 800 -> 900 seeds, 900 -> 800 counts, the rest are equal: 1 of 21 normal intervals.
    std::vector<std::int32_t> rr(21, 800);
    rr[1] = 900;
    const Analysed a = analyse(rr);
    ASSERT_EQ(a.g->RR_NORMA, 21u);
    EXPECT_EQ(a.g->NN50, 1u);
    EXPECT_DOUBLE_EQ(a.g->PNN50, 100.0 / 21.0);
}

}  // namespace
