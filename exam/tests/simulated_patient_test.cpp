// The simulated electrocardiograph's default patient looks like a resting adult to the
// system's own analysis: recordings of twenty seeds, each analysed by the library and read as
// the statistics rows against the norms of a 40-year-old of either sex.

#include <gtest/gtest.h>

#include <string>

#include "exam/statistics.h"
#include "pulvek/in_process.h"

namespace {

using exam::RowKind;

class DefaultPatient : public ::testing::TestWithParam<int> {};

TEST_P(DefaultPatient, IsARestingAdultWithinTheNormsOfHisAge) {
    const int minutes = GetParam();
    for (int seed = 1; seed <= 20; ++seed)
        for (std::uint8_t sex : {std::uint8_t(1), std::uint8_t(2)}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", sex " + std::to_string(sex));
            pulvek::InProcessTest test;
            test.device = "sim:seed=" + std::to_string(seed);
            test.minutes = minutes;
            test.sex = sex;
            test.age = 40;
            const auto recorded = pulvek::recordInProcess(test);
            ASSERT_TRUE(recorded);
            const pulvek::KorvanGroup& k = *recorded->korvan;

            EXPECT_GE(k.CSS, 60.0);
            EXPECT_LE(k.CSS, 80.0);
            EXPECT_GE(k.SKO, 40.0);
            EXPECT_LE(k.SKO, 60.0);
            // Slow waves in both slow bands besides breathing, none of them taking it all.
            for (const double share : {k.SO, k.SM, k.SD}) {
                EXPECT_GE(share, 10.0);
                EXPECT_LE(share, 80.0);
            }

            int outside = 0;
            std::string which;
            for (const auto& row : exam::statisticsRows(k, *recorded->norma))
                if (row.kind == RowKind::Outside) {
                    ++outside;
                    which += "\n" + row.caption + ": " + row.value + " (" + row.norm + ")";
                }
            EXPECT_LE(outside, 4) << which;
        }
}

INSTANTIATE_TEST_SUITE_P(TestLengths, DefaultPatient, ::testing::Values(2, 5),
                         [](const auto& info) { return std::to_string(info.param) + "min"; });

}  // namespace
