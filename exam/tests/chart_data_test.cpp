#include "exam/chart_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "exam/number_format.h"

namespace exam {
namespace {

using pulvek::KorvanGroup;

struct Groups {
    std::unique_ptr<KorvanGroup> korvan = std::make_unique<KorvanGroup>();
    pulvek::ExtremumGroup peaks;
    pulvek::NormaGroup norma;
    std::vector<dictionary::SpectrRecord> spectr;
    std::array<double, kChannels> synthesis{};
    ChartData build(std::uint8_t sex = 1) const {
        return chartData(*korvan, peaks, norma, spectr, sex, synthesis);
    }
};

// Type 2 is drawn as an empty place yet moves the clock by its whole length; type 4 (any type
// not named) keeps the colour before it; a first entry of such a type is black.
TEST(ChartData, IntervalColumnsColoursAndTimes) {
    Groups g;
    const std::int32_t rr[] = {700, 800, 810, 1600, 500, 900, 800};
    const std::uint8_t type[] = {4, 0, 1, 2, 3, 4, 0};
    g.korvan->N_RR_M = 7;
    for (std::size_t i = 1; i <= 7; ++i) {
        g.korvan->RR_M[i] = rr[i - 1];
        g.korvan->TYPERR_M[i] = type[i - 1];
    }
    const auto c = g.build().intervals;
    ASSERT_EQ(c.size(), 7u);
    const double values[] = {700, 800, 810, 0, 500, 900, 800};
    const double times[] = {700, 1500, 2310, 3910, 4410, 5310, 6110};
    const Rgb colours[] = {{0, 0, 0},   {0, 250, 0}, {128, 128, 255}, {0, 128, 0},
                           {255, 0, 0}, {255, 0, 0}, {0, 250, 0}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(c[i].value, values[i]) << "interval " << i + 1;
        EXPECT_EQ(c[i].timeMs, times[i]) << "interval " << i + 1;
        EXPECT_EQ(c[i].colour, colours[i]) << "interval " << i + 1;
    }
}

TEST(ChartData, ReconstructedColumns) {
    Groups g;
    const std::uint8_t type[] = {3, 0, 4, 3, 0};
    g.korvan->N_RR_V = 5;
    for (std::size_t i = 1; i <= 5; ++i) {
        g.korvan->RR_V[i] = std::int32_t(800 + i);
        g.korvan->TYPERR_V[i] = type[i - 1];
    }
    const auto c = g.build().reconstructed;
    ASSERT_EQ(c.size(), 5u);
    const Rgb colours[] = {{0, 0, 0}, {0, 250, 0}, {255, 255, 0}, {255, 255, 0}, {0, 250, 0}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].value, 801 + double(i));
        EXPECT_EQ(c[i].colour, colours[i]) << "interval " << i + 1;
    }
}

// A damaged count never reads past the 1,250 stored intervals.
TEST(ChartData, SeriesCountsOutsideTheArraysAreBounded) {
    Groups g;
    g.korvan->N_RR_M = 5000;
    g.korvan->N_RR_V = -3;
    const auto d = g.build();
    EXPECT_EQ(d.intervals.size(), pulvek::kMaxRR);
    EXPECT_TRUE(d.reconstructed.empty());
}

TEST(ChartData, DetailedHistogram) {
    Groups g;
    for (std::size_t i = 1; i <= 11; ++i) g.korvan->UTGMAS[i] = std::int32_t(i * 2);
    const auto c = g.build().histogram;
    ASSERT_EQ(c.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(c[i].value, double((i + 1) * 2));
        EXPECT_EQ(c[i].colour, (Rgb{255, 255, 0}));
        const char* label = i == 1 ? "-3б" : i == 5 ? "0" : i == 9 ? "3б" : "-";
        EXPECT_EQ(c[i].label, label) << "column " << i + 1;
    }
}

// Bins i * 0.05 + 0.2 s against the zone limits 0.6, 0.7, 1.0 and 1.2 s: pink below 0.7,
// green from 0.7 to below 1.0, blue from 1.0 on.
TEST(ChartData, HistogramZonesAndLabels) {
    Groups g;
    g.norma.GISTNORMA[1] = 0.6;
    g.norma.GISTNORMA[2] = 0.7;
    g.norma.GISTNORMA[3] = 1.0;
    g.norma.GISTNORMA[4] = 1.2;
    for (std::size_t i = 1; i <= 28; ++i) g.korvan->GMAS[i] = std::int32_t(i);
    const auto c = g.build().zoneHistogram;
    ASSERT_EQ(c.size(), 28u);
    const Rgb pink{255, 74, 255}, green{0, 255, 0}, blue{45, 123, 253};
    for (std::size_t i = 1; i <= 28; ++i) {
        const Rgb want = i < 10 ? pink : i < 16 ? green : blue;
        EXPECT_EQ(c[i - 1].colour, want) << "bin " << i;
        EXPECT_EQ(c[i - 1].value, double(i));
    }
    EXPECT_EQ(c[0].label, "<0.3с");
    EXPECT_EQ(c[1].label, " 0.30с");
    EXPECT_EQ(c[9].label, " 0.70с");
    EXPECT_EQ(c[26].label, " 1.55с");
    EXPECT_EQ(c[27].label, ">1.6с");
}

TEST(ChartData, HistogramZonesOfLimitsOutOfOrderOrMissing) {
    Groups g;
    // Limits that are not numbers meet no zone: every bin keeps the colour before it (none).
    for (std::size_t k = 1; k <= 4; ++k) {
        g.norma.GISTNORMA[k] = std::numeric_limits<double>::quiet_NaN();
    }
    for (const auto& c : g.build().zoneHistogram) EXPECT_EQ(c.colour, (Rgb{0, 0, 0}));
    // Zero limits: every bin lies above the last one.
    g.norma = {};
    for (const auto& c : g.build().zoneHistogram) EXPECT_EQ(c.colour, (Rgb{45, 123, 253}));
}

TEST(ChartData, HeartRateClass) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {-2, "Выраженная брадикардия"},
        {-1, "Умеренная брадикардия"},
        {0, "Нормокардия"},
        {1, "Умеренная тахикардия"},
        {2, "Выраженная тахикардия"},
        {3, ""},
        {-3, ""},
    };
    for (const auto& [criterion, text] : cases) {
        Groups g;
        g.korvan->NSR[1] = criterion;
        EXPECT_EQ(g.build().heartRateClass, text) << criterion;
    }
}

// 80 points of the 81: the value times 1000 to the nearest 0.005 (1.2345 lies nearer to 1.235
// than to 1.230 in binary), coloured by band.
TEST(ChartData, Spectrum) {
    Groups g;
    for (std::size_t i = 1; i <= 81; ++i) g.korvan->FSP[i] = 0.0012345 * double(i);
    g.korvan->FSP[5] = std::numeric_limits<double>::quiet_NaN();
    const auto c = g.build().spectrum;
    ASSERT_EQ(c.size(), 80u);
    EXPECT_DOUBLE_EQ(c[0].value, 1.235);
    EXPECT_DOUBLE_EQ(c[1].value, 2.47);   // 2.469
    EXPECT_DOUBLE_EQ(c[2].value, 3.705);  // 3.7035
    EXPECT_EQ(c[4].value, 0.0) << "a stored value that is not a number";
    for (std::size_t i = 1; i <= 80; ++i) {
        const Rgb want = i <= 2    ? Rgb{128, 0, 255}
                         : i <= 8  ? Rgb{0, 255, 0}
                         : i <= 30 ? Rgb{255, 255, 0}
                                   : Rgb{45, 123, 253};
        EXPECT_EQ(c[i - 1].colour, want) << "point " << i;
        // Point i lies at i / 200 Hz: every tenth names its frequency for the axis.
        const std::string label = i % 10 == 0 ? formatNumber(double(i) / 200, {4, 2}) : "";
        EXPECT_EQ(c[i - 1].label, label) << "point " << i;
    }
    EXPECT_EQ(c[9].label, "0.05");
    EXPECT_EQ(c[79].label, "0.40");
}

dictionary::SpectrRecord spectrRow(double hz, const std::string& tag) {
    dictionary::SpectrRecord r;
    r.FREQUENCY = hz;
    r.NUMBERCHANELL = {1, 0, 0, 0};
    r.VALUECHANELL = {1, 0, 0, 0};
    for (int m = 0; m < 3; ++m) {
        r.MEMTXT[m] = tag + " м" + std::to_string(m + 1) + "   ";  // trailing blanks dropped
        r.MEMTXTW[m] = tag + " ж" + std::to_string(m + 1);
    }
    return r;
}

const std::string kWarning =
    "ВНИМАНИЕ ! На информацию  данного  раздела следует обращать внимание, если она "
    "повторяется в течение часа и более в условиях покоя при повторных измерениях.\r\n\r\n";

// Peaks in order, strongest first; a peak with no row adds nothing; the list ends at the first
// empty peak even when later entries hold something.
TEST(ChartData, PeakTextsInPeakOrderForTheSex) {
    Groups g;
    g.spectr = {spectrRow(0.1, "0.100"), spectrRow(0.15, "0.150"), spectrRow(0.2, "0.200")};
    const std::pair<std::int32_t, double> peaks[] = {{30, 9}, {77, 8}, {20, 5}, {0, 0}, {40, 3}};
    for (std::size_t k = 1; k <= 5; ++k) {
        g.peaks.EXTREMUMINDEX[k] = peaks[k - 1].first;
        g.peaks.EXTREMUMVALUE[k] = peaks[k - 1].second;
    }
    const auto men = g.build(1).peakTexts;
    const auto women = g.build(2).peakTexts;
    for (int m = 0; m < 3; ++m) {
        const std::string n = std::to_string(m + 1);
        EXPECT_EQ(men[m], kWarning + "0.150 м" + n + "\r\n0.100 м" + n + "\r\n");
        EXPECT_EQ(women[m], kWarning + "0.150 ж" + n + "\r\n0.100 ж" + n + "\r\n");
    }
    for (const auto& t : g.build(0).peakTexts) EXPECT_EQ(t, kWarning) << "no sex, no texts";
    g.peaks = {};
    for (const auto& t : g.build(1).peakTexts) EXPECT_EQ(t, kWarning) << "no peaks";
}

TEST(ChartData, PeakTextsKeepTwentyThousandCharacters) {
    Groups g;
    auto row = spectrRow(0.1, "");
    // Two peaks at the same row: 30,000 letters of two bytes each would follow the warning.
    for (int i = 0; i < 15000; ++i) row.MEMTXT[0] += "ж";
    g.spectr = {row};
    g.peaks.EXTREMUMINDEX[1] = 20, g.peaks.EXTREMUMVALUE[1] = 5;
    g.peaks.EXTREMUMINDEX[2] = 20, g.peaks.EXTREMUMVALUE[2] = 4;
    const std::string t = g.build(1).peakTexts[0];
    std::size_t chars = 0;
    for (unsigned char c : t) chars += (c & 0xC0) != 0x80;
    EXPECT_EQ(chars, 20000u);
    EXPECT_EQ(t.substr(t.size() - 2), "ж") << "no letter cut in two";
}

// The channel values come from the peaks (worked in the channel tests); here only how they are
// put up: labels, colour, and the common top of the two channel charts.
TEST(ChartData, ChannelAndSynthesisColumnsShareOneTop) {
    Groups g;
    g.spectr = {spectrRow(0.1, "")};
    g.peaks.EXTREMUMINDEX[1] = 20, g.peaks.EXTREMUMVALUE[1] = 5;
    // Channel 1 alone: 100 after scaling, the others 50, 650 in all: 15.38 and 7.69.
    g.synthesis = {3.14159, -2, 0, 41.23456, 0, 0,
                   0,       0,  0, 0,        0, std::numeric_limits<double>::infinity()};
    const auto d = g.build();
    const char* labels[] = {"P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB", "F"};
    ASSERT_EQ(d.channels.size(), 12u);
    ASSERT_EQ(d.synthesis.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(d.channels[k].label, labels[k]);
        EXPECT_EQ(d.synthesis[k].label, labels[k]);
        EXPECT_EQ(d.channels[k].colour, (Rgb{255, 255, 0}));
        EXPECT_DOUBLE_EQ(d.channels[k].value, k == 0 ? 15.38 : 7.69);
    }
    EXPECT_DOUBLE_EQ(d.synthesis[0].value, 3.14);
    EXPECT_DOUBLE_EQ(d.synthesis[3].value, 41.23);
    EXPECT_EQ(d.synthesis[11].value, 0.0) << "a stored value that is not a number";
    EXPECT_DOUBLE_EQ(d.maxValue, 41.23);

    g.synthesis.fill(-5);
    g.peaks = {};
    EXPECT_EQ(g.build().maxValue, 0.0) << "nothing above zero";
}

TEST(ChartData, WithoutAnalysisOnlyTheSynthesisValuesShow) {
    std::array<double, kChannels> synthesis{};
    synthesis[2] = 12.5;
    const auto d = chartDataWithoutAnalysis(synthesis);
    EXPECT_TRUE(d.intervals.empty());
    EXPECT_TRUE(d.reconstructed.empty());
    EXPECT_TRUE(d.histogram.empty());
    EXPECT_TRUE(d.zoneHistogram.empty());
    EXPECT_TRUE(d.spectrum.empty());
    EXPECT_EQ(d.heartRateClass, "");
    for (const auto& c : d.channels) EXPECT_EQ(c.value, 0.0);
    EXPECT_EQ(d.synthesis[2].value, 12.5);
    EXPECT_EQ(d.maxValue, 12.5);
    for (const auto& t : d.peakTexts) EXPECT_EQ(t, kWarning);
}

}  // namespace
}  // namespace exam
