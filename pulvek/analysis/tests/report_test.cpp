/*
 * Checks that writeIndexReport writes every single value and every array element of a KorvanGroup
 * and an ExtremumGroup as one line of the form "prefix:NAME\tvalue\tunit". KGT marks the group and
 * EGT the peaks. The long series (RR, RR_M, RR_V, their types, the scattergram and CARDIO) are
 * left out, and the lines keep the stored order of the fields. Values are set through public
 * fields, so the test needs no analysis run.
 */
#include "pulvek/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace pulvek;

namespace {

// getline drops each '\n', so a final newline adds no empty entry at the end.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(IndexReport, OneValuePerLineWithNameAndUnit) {
    // Heap-allocated: series_support.h notes the group is about 780 KB.
    auto g = std::make_unique<KorvanGroup>();
    g->TESTINGTIME = 300000;
    g->N_RR = 375;
    g->MATO = 812.25;
    g->SKO = 35.35533906;
    // The expected lines show values printed without trailing zeros and with at most eight
    // decimals: 100/3 appears as 33.33333333.
    g->PNN50 = 100.0 / 3;
    // Negative zero must come out as "0", not "-0".
    g->MO = -0.0;
    g->ZAKL = 7;
    g->NSR[2] = -1;
    g->GMAS[12] = 42;
    g->FSP[20] = 0.0123;
    // Series are filled on purpose, so the loop below proves they are skipped even when non-zero.
    g->RR[1] = 800;
    g->SCATTER[1][1] = 800;
    g->CARDIO[1] = 5;
    ExtremumGroup peaks;
    peaks.EXTREMUMINDEX[1] = 20;
    peaks.EXTREMUMVALUE[1] = 12.3;

    std::ostringstream out;
    writeIndexReport(out, *g, peaks);
    const auto l = lines(out.str());

    // 51 single values, then NSR 5, GMAS 28, UTGMAS 11, FSP 81, and the 30 peaks twice;
    // the series (RR, RR_M, RR_V, their types, the scattergram, the ECG) are not listed.
    EXPECT_EQ(l.size(), 51u + 5 + 28 + 11 + 81 + 60);
    EXPECT_EQ(l.front(), "KGT:TESTINGTIME\t300000\tms");
    // Peaks run from 1 to 30; the 30th was never set, so its value prints as 0.
    EXPECT_EQ(l.back(), "EGT:EXTREMUMVALUE[30]\t0\tFSP*1000");
    const auto has = [&](const std::string& line) {
        return std::find(l.begin(), l.end(), line) != l.end();
    };
    EXPECT_TRUE(has("KGT:N_RR\t375\tcount"));
    EXPECT_TRUE(has("KGT:MATO\t812.25\tms"));
    EXPECT_TRUE(has("KGT:SKO\t35.35533906\tms"));
    EXPECT_TRUE(has("KGT:PNN50\t33.33333333\t%"));
    EXPECT_TRUE(has("KGT:MO\t0\ts"));
    EXPECT_TRUE(has("KGT:ZAKL\t7\tcode"));
    EXPECT_TRUE(has("KGT:NSR[2]\t-1\tpoints"));
    EXPECT_TRUE(has("KGT:GMAS[12]\t42\t%"));
    EXPECT_TRUE(has("KGT:FSP[20]\t0.0123\t-"));
    EXPECT_TRUE(has("EGT:EXTREMUMINDEX[1]\t20\tgrid index (i/200 Hz)"));
    EXPECT_TRUE(has("EGT:EXTREMUMVALUE[1]\t12.3\tFSP*1000"));
    // Exactly two tabs per line means no name, value or unit holds a tab.
    for (const std::string& line : l) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        for (const char* series :
             {"KGT:RR\t", "KGT:RR[", "KGT:SCATTER[", "KGT:SCATTER\t", "KGT:CARDIO", "KGT:TYPERR"}) {
            // rfind(prefix, 0) tests whether the line starts with prefix.
            EXPECT_EQ(line.rfind(series, 0), std::string::npos) << line;
        }
    }
    // Stored order: MATO before SKO before the histograms before the peaks.
    const auto pos = [&](const std::string& prefix) {
        // Index of the first line starting with prefix, or l.size() if none does.
        return std::find_if(l.begin(), l.end(),
                            [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }) -
               l.begin();
    };
    EXPECT_LT(pos("KGT:MATO\t"), pos("KGT:SKO\t"));
    EXPECT_LT(pos("KGT:SKO\t"), pos("KGT:GMAS[1]\t"));
    // SDSD is a single value, so this checks that the single values come before the peaks.
    EXPECT_LT(pos("KGT:SDSD\t"), pos("EGT:EXTREMUMINDEX[1]\t"));
}

}  // namespace
