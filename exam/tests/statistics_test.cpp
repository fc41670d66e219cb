#include "exam/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exam/index_catalogue.h"
#include "exam/testing/shown_rows.h"
#include "platform/testing/golden_file.h"

namespace exam {
namespace {

using pulvek::KorvanGroup;
using pulvek::NormaGroup;
using testing::shownNorm;
using testing::shownValue;

constexpr RowKind H = RowKind::Heading;
constexpr RowKind I = RowKind::Inside;
constexpr RowKind O = RowKind::Outside;

const std::filesystem::path kGolden =
    std::filesystem::path(KORVAN_SOURCE_DIR) / "exam" / "tests" / "golden";

// KORVANGROUP is large: tests keep it on the heap.
// Every index zero, but the series full (1250 intervals of a 5-minute test): any count a test
// chooses lies within its series, as it does in a stored analysis.
std::unique_ptr<KorvanGroup> zeroGroup() {
    auto g = std::make_unique<KorvanGroup>();
    g->TESTINGTIME = 300000;
    g->N_RR = g->N_RR_M = 1250;
    g->RR_NORMA = 1250;
    return g;
}

void pair(pulvek::Array1<double, 2>& p, double lo, double hi) {
    p[1] = lo;
    p[2] = hi;
}

// A recorded examination's indices and a grown man's norms, chosen to exercise every format:
// grouping, negative values, values wider than their format, bounds with many decimals.
void fill(KorvanGroup& g, NormaGroup& n) {
    g.NTRUE = 312;
    g.NN50 = 1234;
    g.PNN50 = 21.9436;
    g.CSS = 70;
    g.PARS = 4;
    g.NSR[1] = -1, g.NSR[2] = 0, g.NSR[3] = 2, g.NSR[4] = 1, g.NSR[5] = -2;
    g.MATO = 856.5299;
    g.SKO = 32.8838;
    g.RMSSD = 38.7541;
    g.SDSD = 38.7;
    g.CV = 3.8392;
    g.AS = -0.0323;
    g.EX = -0.8594;
    g.TD = 4.0816;
    g.MO = 0.8565;
    g.AMO = 46.4387;
    g.RRMIN = 0.79;
    g.RRMAX = 1.234;
    g.VR = 0.444;
    g.IVR = 324.7465;
    g.PAPR = 53.0729;
    g.VPR = 7.992;
    g.INB = 1185.5694;
    g.SCATTERHEAP = 30.7146;
    g.K_30_15 = 1.1479;
    g.TP = 1.0813;
    g.SO = 0.3008;
    g.SM = 20.2192;
    g.SD = 79.3489;
    g.SO_MS2 = 3.2527;
    g.SM_MS2 = 218.64;
    g.SD_MS2 = 12858.0369;
    g.SM_SD = 0.2548;
    g.IC = 0.2586;
    g.IAPNC = 0.0149;
    g.TM = 10.5263;
    g.ES = 1234;
    g.GRES = 0;
    g.ARTEFACTS = 5;
    g.BLRR = 0;

    n.NN[1] = 281, n.NN[2] = 421;
    n.NN50[1] = 35, n.NN50[2] = 171;
    pair(n.PNN50, 10, 49);
    pair(n.CSS, 56, 84);
    n.PARS[1] = 0, n.PARS[2] = 4;
    pair(n.MATO, 711.111, 1066.667);
    pair(n.SKO, 40, 80);
    pair(n.RMSSD, 35, 65);
    pair(n.SDSD, 35, 65);
    pair(n.CV, 4.5, 7);
    pair(n.AS, -1, 1);
    pair(n.EX, -1.5, 1.5);
    pair(n.CD, 11.0511, 16.5766);
    pair(n.CSS_CD, 3.5, 5.5);
    pair(n.MO, 0.7111, 1.0667);
    pair(n.AMO, 30, 50);
    n.RRMIN = 711.111;
    n.RRMAX = 1066.667;
    pair(n.TINN, 150, 355.556);
    pair(n.VR, 0.15, 0.3);
    pair(n.IVR, 30, 400);
    pair(n.PAPR, 28.125, 70.3125);
    pair(n.VPR, 4.6875, 6.25);
    pair(n.INB, 50, 200);
    pair(n.SCATTERHEAP, 53.3333, 106.6667);
    n.K_30_15 = 1.42;
    pair(n.TP, 1.6, 6.4);
    pair(n.SO, 15, 25);
    pair(n.SM, 15, 45);
    pair(n.SD, 15, 35);
    pair(n.SO_MS2, 162.59, 270.983);
    pair(n.SM_MS2, 162.59, 487.77);
    pair(n.SD_MS2, 162.59, 1379.376);
    pair(n.SM_SD, 0.5, 2);
    pair(n.IC, 1, 2);
    pair(n.IAPNC, 0.5, 2);
    pair(n.TM, 6.67, 25);
    pair(n.TD, 3.6196, 5.4293);
    n.ES = 10;
    n.GRES = 1;
}

// The rows as the list shows them, one a line: kind (H heading, I inside, O outside), caption,
// value and norm padded to their widths, each text in quotes so that its blanks show.
std::string listed(const std::vector<StatisticsRow>& rows) {
    std::string out = "# kind | caption | value | norm\n";
    for (const StatisticsRow& r : rows) {
        const char kind = r.kind == H ? 'H' : r.kind == I ? 'I' : 'O';
        out += std::string(1, kind) + " | \"" + r.caption + "\" | \"" + shownValue(r) + "\" | \"" +
               shownNorm(r) + "\"\n";
    }
    return out;
}

// Every row of the examination above against its golden file, whose numbers were worked by
// hand: 60 / 4.0816 = 14.7001..., 4.0816 * 70 / 60 = 4.7618...; 28.125 is an exact half and
// rounds up; the " мc" and " c" units end in the Latin letter c.
TEST(StatisticsGolden, TheRowsOfAnExaminationAreAsPinned) {
    auto g = zeroGroup();
    NormaGroup n;
    fill(*g, n);
    const auto rows = statisticsRows(*g, n);
    ASSERT_EQ(rows.size(), std::size_t(kStatisticsRows));
    platform::testing::expectGolden(kGolden / "statistics-rows.txt", listed(rows));
    // The texts themselves carry no padding: the report types them as they are.
    for (const StatisticsRow& r : rows) {
        for (const std::string* text : {&r.value, &r.norm}) {
            EXPECT_TRUE(text->empty() || text->front() != ' ') << r.caption;
        }
    }
}

// Every index of the catalogue once, in its order, under the heading of its section, and the
// headings alone besides: the list names each index as the export and the chart do.
TEST(StatisticsCatalogue, EveryIndexOnceInOrderUnderItsSection) {
    auto g = zeroGroup();
    NormaGroup n;
    fill(*g, n);
    const auto rows = statisticsRows(*g, n);
    std::vector<std::pair<std::string, bool>> expected;  // caption, heading
    std::optional<IndexSection> section;
    for (const IndexInfo& info : kIndexCatalogue) {
        if (info.section != section) {
            section = info.section;
            expected.emplace_back(std::string(sectionCaption(info.section)) + ":", true);
        }
        expected.emplace_back("   " + std::string(info.caption), false);
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].caption, expected[r].first) << "row " << r + 1;
        EXPECT_EQ(rows[r].kind == H, expected[r].second) << rows[r].caption;
    }
}

RowKind kindOfRow(const KorvanGroup& g, const NormaGroup& n, int row) {
    return statisticsRows(g, n)[std::size_t(row - 1)].kind;
}

// Each row judged by a norm pair, at both bounds, between them and just outside each.
TEST(StatisticsRows, EveryPairRuleAtInsideAndOutsideItsBounds) {
    struct PairRow {
        int row;
        double KorvanGroup::*value;
        pulvek::Array1<double, 2> NormaGroup::*norm;
    };
    const PairRow rows[] = {
        {4, &KorvanGroup::PNN50, &NormaGroup::PNN50},
        {5, &KorvanGroup::CSS, &NormaGroup::CSS},
        {7, &KorvanGroup::MATO, &NormaGroup::MATO},
        {8, &KorvanGroup::SKO, &NormaGroup::SKO},
        {9, &KorvanGroup::RMSSD, &NormaGroup::RMSSD},
        {10, &KorvanGroup::SDSD, &NormaGroup::SDSD},
        {11, &KorvanGroup::CV, &NormaGroup::CV},
        {12, &KorvanGroup::AS, &NormaGroup::AS},
        {17, &KorvanGroup::MO, &NormaGroup::MO},
        {18, &KorvanGroup::AMO, &NormaGroup::AMO},
        {22, &KorvanGroup::VR, &NormaGroup::VR},
        {24, &KorvanGroup::PAPR, &NormaGroup::PAPR},
        {25, &KorvanGroup::VPR, &NormaGroup::VPR},
        {26, &KorvanGroup::INB, &NormaGroup::INB},
        {28, &KorvanGroup::SCATTERHEAP, &NormaGroup::SCATTERHEAP},
        {32, &KorvanGroup::TP, &NormaGroup::TP},
        {33, &KorvanGroup::SO, &NormaGroup::SO},
        {34, &KorvanGroup::SM, &NormaGroup::SM},
        {35, &KorvanGroup::SD, &NormaGroup::SD},
        {36, &KorvanGroup::SO_MS2, &NormaGroup::SO_MS2},
        {37, &KorvanGroup::SM_MS2, &NormaGroup::SM_MS2},
        {38, &KorvanGroup::SD_MS2, &NormaGroup::SD_MS2},
        {39, &KorvanGroup::SM_SD, &NormaGroup::SM_SD},
        {40, &KorvanGroup::IC, &NormaGroup::IC},
        {41, &KorvanGroup::IAPNC, &NormaGroup::IAPNC},
        {42, &KorvanGroup::TM, &NormaGroup::TM},
        {43, &KorvanGroup::TD, &NormaGroup::TD},
        {23, &KorvanGroup::IVR, &NormaGroup::IVR},
    };
    for (const auto& r : rows) {
        const bool open = r.row == 23;  // the vegetative balance index excludes its bounds
        const struct {
            double value;
            RowKind kind;
        } probes[] = {
            {2.5, open ? O : I},
            {7.5, open ? O : I},
            {5, I},
            {2.49, O},
            {7.51, O},
            // A bound missed in the last bit by arithmetic counts as reached.
            {std::nextafter(2.5, 0.0), open ? O : I},
            {std::nextafter(7.5, 10.0), open ? O : I},
        };
        for (const auto& p : probes) {
            auto g = zeroGroup();
            NormaGroup n;
            pair(n.*r.norm, 2.5, 7.5);
            (*g).*r.value = p.value;
            EXPECT_EQ(kindOfRow(*g, n, r.row), p.kind) << "row " << r.row << " value " << p.value;
        }
    }
}

TEST(StatisticsRows, RowsWithTheirOwnRules) {
    struct Case {
        const char* what;
        int row;
        void (*set)(KorvanGroup&, NormaGroup&);
        RowKind kind;
    };
    const Case cases[] = {
        // Counts against integer pairs.
        {"NN at its lower bound", 2,
         [](auto& g, auto& n) { g.NTRUE = 281, n.NN[1] = 281, n.NN[2] = 421; }, I},
        {"NN one above", 2, [](auto& g, auto& n) { g.NTRUE = 422, n.NN[1] = 281, n.NN[2] = 421; },
         O},
        {"NN50 at its upper bound", 3,
         [](auto& g, auto& n) { g.NN50 = 171, n.NN50[1] = 35, n.NN50[2] = 171; }, I},
        {"NN50 one below", 3,
         [](auto& g, auto& n) { g.NN50 = 34, n.NN50[1] = 35, n.NN50[2] = 171; }, O},
        {"PARS at its upper bound", 6, [](auto& g, auto& n) { g.PARS = 4, n.PARS[2] = 4; }, I},
        {"PARS above", 6, [](auto& g, auto& n) { g.PARS = 5, n.PARS[2] = 4; }, O},
        // The excess has fixed bounds whatever its norm says.
        {"Ex of exactly -1", 13, [](auto& g, auto& n) { g.EX = -1, pair(n.EX, 5, 6); }, I},
        {"Ex of exactly 1", 13, [](auto& g, auto& n) { g.EX = 1, pair(n.EX, 5, 6); }, I},
        {"Ex of -1.01", 13, [](auto& g, auto& n) { g.EX = -1.01, pair(n.EX, -2, 2); }, O},
        {"Ex of 1.01", 13, [](auto& g, auto& n) { g.EX = 1.01, pair(n.EX, -2, 2); }, O},
        // Breathing rate and beats per breath from the respiratory period.
        {"60 / TD at the lower bound", 14, [](auto& g, auto& n) { g.TD = 4, pair(n.CD, 15, 20); },
         I},
        {"60 / TD below", 14, [](auto& g, auto& n) { g.TD = 4, pair(n.CD, 15.01, 20); }, O},
        {"TD * CSS / 60 at the bound", 15,
         [](auto& g, auto& n) { g.TD = 4, g.CSS = 75, pair(n.CSS_CD, 5, 6); }, I},
        {"TD * CSS / 60 below", 15,
         [](auto& g, auto& n) { g.TD = 4, g.CSS = 75, pair(n.CSS_CD, 5.01, 6); }, O},
        // Shortest and longest interval: strictly above and below, in ms against s * 1000.
        {"min 712 ms above 711.1", 19, [](auto& g, auto& n) { g.RRMIN = 0.712, n.RRMIN = 711.1; },
         I},
        {"min equal to its bound", 19, [](auto& g, auto& n) { g.RRMIN = 0.7111, n.RRMIN = 711.1; },
         O},
        {"min below its bound", 19, [](auto& g, auto& n) { g.RRMIN = 0.711, n.RRMIN = 711.1; }, O},
        {"max equal to its bound", 20, [](auto& g, auto& n) { g.RRMAX = 1.0, n.RRMAX = 1000; }, O},
        {"max below its bound", 20, [](auto& g, auto& n) { g.RRMAX = 0.999, n.RRMAX = 1000; }, I},
        // The triangular index is judged by the variation range's norm, not by its own.
        {"TINN inside the range's norm", 21,
         [](auto& g, auto& n) { g.VR = 0.15, pair(n.VR, 0.1, 0.2), pair(n.TINN, 0, 0); }, I},
        {"TINN outside the range's norm", 21,
         [](auto& g, auto& n) { g.VR = 0.15, pair(n.VR, 0.2, 0.3), pair(n.TINN, 100, 300); }, O},
        {"K30/15 equal to its bound", 30,
         [](auto& g, auto& n) { g.K_30_15 = 1.42, n.K_30_15 = 1.42; }, O},
        {"K30/15 above", 30, [](auto& g, auto& n) { g.K_30_15 = 1.43, n.K_30_15 = 1.42; }, I},
        {"extrasystoles equal to their norm", 45, [](auto& g, auto& n) { g.ES = 10, n.ES = 10; },
         O},
        {"extrasystoles below", 45, [](auto& g, auto& n) { g.ES = 9, n.ES = 10; }, I},
        {"no group extrasystoles", 46, [](auto& g, auto& n) { g.GRES = 0, n.GRES = 1; }, I},
        {"one group of extrasystoles", 46, [](auto& g, auto& n) { g.GRES = 1, n.GRES = 1; }, O},
        {"five artefacts", 47, [](auto& g, auto&) { g.ARTEFACTS = 5; }, I},
        {"dropped beats", 48, [](auto& g, auto&) { g.BLRR = 7; }, I},
    };
    for (const auto& c : cases) {
        auto g = zeroGroup();
        NormaGroup n;
        c.set(*g, n);
        EXPECT_EQ(kindOfRow(*g, n, c.row), c.kind) << c.what;
    }
}

// Both groups zero (an examination whose analysis could not be used, as the report builds it):
// every pair reads 0 - 0; zero is neither above nor below zero nor strictly between 0 and 0;
// the breathing rate has no value (60 / 0).
TEST(StatisticsRows, ZeroGroups) {
    auto g = zeroGroup();
    const NormaGroup n;
    const auto rows = statisticsRows(*g, n);
    ASSERT_EQ(rows.size(), std::size_t(kStatisticsRows));
    const std::set<int> headings = {1, 16, 27, 29, 31, 44};
    const std::set<int> outside = {14, 19, 20, 23, 30, 45, 46};
    for (int r = 1; r <= kStatisticsRows; ++r) {
        const auto& row = rows[std::size_t(r - 1)];
        const RowKind want = headings.count(r) ? H : outside.count(r) ? O : I;
        EXPECT_EQ(row.kind, want) << "row " << r;
        if (headings.count(r)) {
            EXPECT_EQ(row.value, "") << "row " << r;
            EXPECT_EQ(row.norm, "") << "row " << r;
        }
    }
    const struct {
        int row;
        const char* value;
        const char* norm;
    } texts[] = {
        {2, "  0", "0 - 0"},
        {5, "   0", "   0 -    0"},
        {6, " 0 ( 0, 0, 0, 0, 0 )", "0 - 0"},
        {12, "   0.00", "(0) - 0"},
        {14, "    -", " 0.00 -  0.00"},
        {15, " 0.00", "0 - 0"},
        {19, "      0.00 мc", "больше     0"},
        {20, "      0.00 мc", "меньше    0"},
        {30, " 0.00", "больше 0"},
        {45, "  0", "меньше 0"},
        {46, "  0", "0"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(shownValue(rows[std::size_t(t.row - 1)]), t.value) << "row " << t.row;
        EXPECT_EQ(shownNorm(rows[std::size_t(t.row - 1)]), t.norm) << "row " << t.row;
    }
}

// A damaged stored index: a dash, never "nan" or "inf", and never inside a norm.
TEST(StatisticsRows, IndicesThatAreNotFiniteShowADash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto g = zeroGroup();
    NormaGroup n;
    fill(*g, n);
    g->MATO = nan;
    g->EX = inf;
    g->TD = nan;
    g->RRMIN = -inf;
    n.SKO[2] = nan;
    const auto rows = statisticsRows(*g, n);
    EXPECT_EQ(shownValue(rows[6]), "         -");
    EXPECT_EQ(rows[6].kind, O);
    EXPECT_EQ(shownValue(rows[12]), "      -");
    EXPECT_EQ(rows[12].kind, O);
    EXPECT_EQ(shownValue(rows[13]), "    -") << "60 / TD";
    EXPECT_EQ(shownValue(rows[14]), "    -") << "TD * CSS / 60";
    EXPECT_EQ(shownValue(rows[42]), "         -");
    EXPECT_EQ(shownValue(rows[18]), "         -");
    EXPECT_EQ(rows[18].kind, O);
    EXPECT_EQ(shownNorm(rows[7]), "40 - -");
    EXPECT_EQ(rows[7].kind, O) << "no value lies below an upper bound that is not a number";
    for (const auto& r : rows) {
        for (const auto* text : {&r.value, &r.norm}) {
            EXPECT_EQ(text->find("nan"), std::string::npos) << r.caption;
            EXPECT_EQ(text->find("inf"), std::string::npos) << r.caption;
        }
    }
}

TEST(StatisticsRows, TheLongestCaptionStaysWhole) {
    auto g = zeroGroup();
    const auto rows = statisticsRows(*g, NormaGroup{});
    const std::string longest = "   AMO/MO - Показатель адекватности процессов регуляции, усл. ед.";
    EXPECT_EQ(rows[23].caption, longest);
    std::size_t chars = 0;
    for (unsigned char c : longest) chars += (c & 0xC0) != 0x80;
    EXPECT_EQ(chars, 65u);
}

}  // namespace
}  // namespace exam
