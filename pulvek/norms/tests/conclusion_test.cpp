#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

void setScores(KorvanGroup& g, const std::array<std::int32_t, 5>& scores) {
    for (std::size_t k = 0; k < 5; ++k) g.NSR[k + 1] = scores[k];
}

// Every combination of five scores in -2..2 against the rule in words: with p the sum of
// magnitudes and neg that of the negative scores, the conclusion is 1 for p = 0, otherwise
// 2p - 1 when the negative points make up at most half of p (2 neg <= p) and 2p when more.
TEST(Conclusion, AllCombinationsFollowTheRule) {
    auto g = std::make_unique<KorvanGroup>();
    int combinations = 0;
    std::array<int, 11> seenPars{};
    std::array<std::int32_t, 5> s{};
    for (s[0] = -2; s[0] <= 2; ++s[0])
        for (s[1] = -2; s[1] <= 2; ++s[1])
            for (s[2] = -2; s[2] <= 2; ++s[2])
                for (s[3] = -2; s[3] <= 2; ++s[3])
                    for (s[4] = -2; s[4] <= 2; ++s[4]) {
                        setScores(*g, s);
                        g->ZAKL = 0;
                        computeConclusion(*g);
                        int p = 0, neg = 0;
                        for (std::int32_t v : s) {
                            p += v < 0 ? -v : v;
                            if (v < 0) neg += -v;
                        }
                        const int expected = p == 0 ? 1 : (2 * neg <= p ? 2 * p - 1 : 2 * p);
                        ASSERT_EQ(g->PARS, std::uint32_t(p))
                            << s[0] << s[1] << s[2] << s[3] << s[4];
                        ASSERT_EQ(g->ZAKL, expected) << s[0] << s[1] << s[2] << s[3] << s[4];
                        ++seenPars[std::size_t(p)];
                        ++combinations;
                    }
    EXPECT_EQ(combinations, 3125);
    for (int p = 0; p <= 10; ++p) EXPECT_GT(seenPars[std::size_t(p)], 0) << "sum " << p;
}

TEST(Conclusion, PublishedExamples) {
    struct Case {
        std::array<std::int32_t, 5> scores;
        std::uint32_t pars;
        std::uint8_t zakl;
    };
    const Case cases[] = {
        {{2, -1, -1, 0, 0}, 4, 7},   {{1, -1, -1, -1, 0}, 4, 8},   {{0, 0, 0, 0, 0}, 0, 1},
        {{-1, 0, 0, 0, 0}, 1, 2},    {{1, 0, 0, 0, 0}, 1, 1},      {{-2, -2, -2, -2, -2}, 10, 20},
        {{2, 2, 2, -2, -2}, 10, 19}, {{2, 2, -2, -2, -2}, 10, 20},
    };
    auto g = std::make_unique<KorvanGroup>();
    for (const Case& c : cases) {
        setScores(*g, c.scores);
        computeConclusion(*g);
        EXPECT_EQ(g->PARS, c.pars);
        EXPECT_EQ(g->ZAKL, c.zakl);
    }
}

// Only scores outside -2..2 can sum past 10; the conclusion then stays as it was.
TEST(Conclusion, SumOutsideTheTableLeavesTheConclusion) {
    auto g = std::make_unique<KorvanGroup>();
    setScores(*g, {3, 3, 3, 3, 3});
    g->ZAKL = 9;
    computeConclusion(*g);
    EXPECT_EQ(g->PARS, 15u);
    EXPECT_EQ(g->ZAKL, 9);

    const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    setScores(*g, {lowest, lowest, lowest, lowest, lowest});
    computeConclusion(*g);
    EXPECT_EQ(g->PARS, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(g->ZAKL, 9);

    EXPECT_FALSE(conclusionFor(11, 0).has_value());
}

}  // namespace
}  // namespace pulvek
