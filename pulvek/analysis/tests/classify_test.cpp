#include <gtest/gtest.h>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

struct Case {
    const char* what;
    double moS;
    std::vector<std::int32_t> rr;
    std::vector<std::uint8_t> types;
    BeatCounts counts;  // es, gres, artefacts, blrr
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class ClassifyBeats : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyBeats, TypesAndCounters) {
    const Case& c = GetParam();
    std::vector<std::uint8_t> types(c.rr.size(), 99);
    const BeatCounts counts = classifyBeats(c.rr, c.moS, types);
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(counts.es, c.counts.es);
    EXPECT_EQ(counts.gres, c.counts.gres);
    EXPECT_EQ(counts.artefacts, c.counts.artefacts);
    EXPECT_EQ(counts.blrr, c.counts.blrr);
}

// With a mode of 0.8 s the limits are 0.8 and 1.2; ratios are to the reference (the last
// normal or premature interval, at first the mode) and to the mode.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ClassifyBeats,
    ::testing::Values(
        Case{"equal intervals near the mode",
             0.8,
             {800, 810, 790, 800, 805},
             {0, 0, 0, 0, 0},
             {0, 0, 0, 0}},
        Case{"extrasystole with compensatory pause",
             0.8,
             {800, 500, 1100, 800},
             {0, 3, 4, 0},
             {1, 0, 0, 0}},
        Case{"two short ones and back to normal: artefacts",
             0.8,
             {800, 500, 450, 800},
             {0, 1, 1, 0},
             {0, 0, 2, 0}},
        Case{"group ended by a pause", 0.8, {800, 500, 450, 1100}, {0, 3, 3, 4}, {0, 1, 0, 0}},
        Case{"group of three ended by a pause",
             0.8,
             {800, 500, 450, 500, 1100},
             {0, 3, 3, 3, 4},
             {0, 1, 0, 0}},
        Case{"missed beat", 0.8, {800, 1300}, {0, 2}, {0, 0, 0, 1}},
        Case{"long but under 1.5: artefact", 0.8, {800, 1100}, {0, 1}, {0, 0, 1, 0}},
        Case{"shorter than 0.3 of the reference: artefact",
             0.8,
             {800, 200, 800},
             {0, 1, 0},
             {0, 0, 1, 0}},
        Case{"ratio exactly 0.8 is not premature", 0.8, {800, 640, 640}, {0, 0, 0}, {0, 0, 0, 0}},
        Case{"ratio exactly 1.2 is normal", 0.8, {800, 960}, {0, 0}, {0, 0, 0, 0}},
        Case{"candidate then a normal one: the candidate was an artefact",
             0.8,
             {800, 500, 800},
             {0, 1, 0},
             {0, 0, 1, 0}},
        Case{"candidate then a pause beyond 1.5 of the saved reference",
             0.8,
             {800, 500, 1300},
             {0, 1, 2},
             {0, 0, 1, 1}},
        Case{"candidate then something short of the saved reference",
             0.8,
             {800, 300, 500},
             {0, 1, 1},
             {0, 0, 2, 0}},
        Case{"candidate then an even shorter one", 0.8, {800, 500, 380}, {0, 1, 1}, {0, 0, 2, 0}},
        Case{"group ended by a missed beat: walk back",
             0.8,
             {800, 500, 450, 1300},
             {0, 1, 1, 2},
             {0, 0, 2, 1}},
        Case{"group ended by a tiny interval",
             0.8,
             {800, 500, 450, 200},
             {0, 1, 1, 1},
             {0, 0, 3, 0}},
        // The walk back over an unfinished group stops at the ectopic end before it, so the
        // earlier extrasystole keeps its premature mark.
        Case{"the walk back stops at an ectopic end",
             0.8,
             {800, 500, 1100, 500, 450, 800},
             {0, 3, 4, 1, 1, 0},
             {1, 0, 2, 0}},
        Case{"the walk back passes over a long interval",
             0.8,
             {800, 1300, 500, 450, 800},
             {0, 2, 1, 1, 0},
             {0, 0, 2, 1}},
        Case{"group still open at the end keeps its premature marks",
             0.8,
             {800, 500, 450},
             {0, 3, 3},
             {0, 0, 0, 0}},
        Case{"last interval premature and deviating: provisional long mark",
             0.8,
             {800, 800, 800, 800, 500},
             {0, 0, 0, 0, 2},
             {0, 0, 0, 0}},
        // 620 is premature against the mode (0.775 < 0.8) but within 0.7..1.3 of it and
        // within 0.8..1.2 of the 700 before it, so the preliminary pass left it normal.
        Case{"last interval premature but not deviating: stays 0",
             0.8,
             {800, 700, 620},
             {0, 0, 0},
             {0, 0, 0, 0}},
        // Above a mode of 1 s the limits widen to 0.7 and 1.3.
        Case{"mode 1.1 s: 1.264 of the reference is normal",
             1.1,
             {1100, 1390},
             {0, 0},
             {0, 0, 0, 0}},
        Case{"mode 1.1 s: 0.75 of it is normal", 1.1, {1100, 825}, {0, 0}, {0, 0, 0, 0}},
        Case{"mode exactly 1.0 s keeps 0.8 and 1.2", 1.0, {1000, 1250}, {0, 1}, {0, 0, 1, 0}}));

TEST(ClassifyBeatsStored, EctopicEndIsStoredAsPrematureAfterCorrection) {
    // The classification writes 0, 3, 4; the first correction pass stores the ectopic end
    // as 3, which is what the group keeps.
    std::vector<std::int32_t> rr;
    for (int i = 0; i < 30; ++i) rr.push_back(i == 10 ? 500 : i == 11 ? 1100 : 800);
    const Analysed a = analyse(rr);
    EXPECT_EQ(a.g->ES, 1);
    EXPECT_EQ(a.g->TYPERR_M[11], kBeatPremature);
    EXPECT_EQ(a.g->TYPERR_M[12], kBeatPremature);
    EXPECT_EQ(a.g->RR_M[12], 1100);
    for (int i = 1; i <= a.g->N_RR_M; ++i) EXPECT_LE(a.g->TYPERR_M[i], 3) << i;
}

}  // namespace

namespace {

TEST(ClassifyBeatsStored, ANonPositiveModeStillGivesATypeToEveryInterval) {
    // Only a wildly spread series has a mode at or below zero; the ratios to it are
    // meaningless, but every interval still gets one of the five types.
    const std::vector<std::int32_t> rr = {800, 500, 1100, 0, 2000, 800, 790, 300};
    for (const double moS : {0.0, -0.3}) {
        std::vector<std::uint8_t> types(rr.size(), 99);
        classifyBeats(rr, moS, types);
        for (std::uint8_t t : types) EXPECT_LE(t, 4);
    }
}

}  // namespace
