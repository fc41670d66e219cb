// The seven result charts: what each shows (titles, captions, tips, drill-down, shared top,
// picture files) from the window's queues, column colours on the drawn chart, and the time at
// which the interval chart's drill-down opens the ECG viewer.

#include "korvan/examview/result_charts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core_app.h"
#include "platform/testing/qstring_print.h"

using namespace korvan::examview;
using platform::chart::Chart;

namespace {

// Windows colour values: red in the low byte.
constexpr std::uint32_t kGreen250 = 0x00FA00, kRedW = 0x0000FF, kArtefactW = 0xFF8080,
                        kYellowW = 0x00FFFF, kDarkGreenW = 0x008000, kBlueW = 0xFD7B2D;

ChartQueues queues() {
    ChartQueues q;
    q.korvan = {{812, kGreen250, "", 812},
                {790, kRedW, "", 1602},
                {0, kDarkGreenW, "", 2412},
                {845, kArtefactW, "", 3257}};
    q.spline = {{812, kGreen250, "", 0}, {805, kYellowW, "", 0}};
    for (int i = 1; i <= 11; ++i) q.gist.push_back({double(i), kYellowW, "-", 0});
    q.gist[1].text = "-3б";
    q.gist[5].text = "0";
    q.gist[9].text = "3б";
    q.gist1 = {{3, 0xFF4AFF, "<0.3с", 0}, {40, 0x00FF00, " 0.35с    ", 0}, {5, kBlueW, ">1.6с", 0}};
    q.spectr = {{0.05, 0xFF0080, "", 0}, {0.5, 0x00FF00, "", 0}, {0.25, kBlueW, "0.05", 0}};
    const char* labels[] = {"P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB", "F"};
    for (int i = 0; i < 12; ++i) {
        q.chanell.push_back({5.0 + i, kYellowW, labels[i], 0});
        q.lomtan.push_back({2.0 * i, kYellowW, labels[i], 0});
    }
    q.maxValue = 22;  // the largest of the 24
    return q;
}

std::vector<QString> clusters(const Chart& c) {
    std::vector<QString> out;
    for (const auto& col : c.columns)
        if (out.empty() || out.back() != col.cluster) out.push_back(col.cluster);
    return out;
}

}  // namespace

TEST(ResultCharts, EachChartAsTheWindowShowsIt) {
    coreApp();
    struct Case {
        ResultChart which;
        const char* title;
        const char* series;
        std::vector<QString> clusters;
        const char* firstColumn;
        bool captions, drillDown, sharedTop;
        const char* picture;
    };
    const Case cases[] = {
        {ResultChart::Intervals,
         "Исходная",
         "Корванограмма",
         {"RR - интервалы"},
         "RR - интервал",
         true,
         true,
         false,
         "Template/Graph1.png"},
        {ResultChart::Reconstructed,
         "Реконструированная",
         "Реконструированная",
         {"RR- интервалы"},
         "RR- интервал",
         true,
         false,
         false,
         ""},
        {ResultChart::Spectrum,
         "",
         "Спектр",
         {"0.005 - 0.4 Гц"},
         "",
         true,
         false,
         false,
         "Template/Graph3.png"},
        {ResultChart::Histogram,
         "",
         "Гистограмма",
         {"Гистограмма (подробный вид)"},
         "-",
         true,
         false,
         false,
         "Template/Graph4.png"},
        {ResultChart::HistogramZones,
         "",
         "Гистограмма",
         {"0.3 с Тахикардия  Нормокардия  Брадикардия 1.6 с"},
         "<0.3с",
         true,
         false,
         false,
         "Template/Graph5.png"},
        {ResultChart::Channels,
         "Состояние меридианов",
         "Состояние меридианов",
         {"P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB", "F"},
         "P",
         false,
         true,
         true,
         ""},
        {ResultChart::Synthesis,
         "Типологические особенности",
         "Типологические особенности",
         {"P", "GI", "E", "RP", "C", "IG", "V", "R", "MC", "TR", "VB", "F"},
         "P",
         true,
         true,
         true,
         ""},
    };
    const ChartQueues q = queues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        const Chart chart = resultChart(c.which, q);
        EXPECT_EQ(chart.title, c.title);
        EXPECT_EQ(chart.seriesName, c.series);
        EXPECT_EQ(clusters(chart), c.clusters);
        ASSERT_FALSE(chart.columns.empty());
        EXPECT_EQ(chart.columns[0].name, c.firstColumn);
        EXPECT_EQ(chart.clusterCaptions, c.captions);
        EXPECT_EQ(chart.drillDown, c.drillDown);
        EXPECT_EQ(chart.fixedMax.has_value(), c.sharedTop);
        if (c.sharedTop) {
            EXPECT_EQ(*chart.fixedMax, 22);
        }
        EXPECT_TRUE(chart.threeD);
        EXPECT_TRUE(chart.tips);
        EXPECT_EQ(chart.tipBackground, QColor(255, 255, 128));
        EXPECT_EQ(chart.titleColour, QColor(0, 0, 128));
        EXPECT_TRUE(chart.titleFont.bold());
        EXPECT_EQ(chart.titleFont.pointSize(), 8);
        EXPECT_EQ(pictureFile(c.which), c.picture);
    }
    // The window refreshes the channel charts first and the spectrum last.
    EXPECT_EQ(kRefreshOrder.front(), ResultChart::Channels);
    EXPECT_EQ(kRefreshOrder.back(), ResultChart::Spectrum);
}

TEST(ResultCharts, TipsNameTheSeriesTheColumnAndItsValue) {
    coreApp();
    const ChartQueues q = queues();
    EXPECT_EQ(platform::chart::tipText(resultChart(ResultChart::Intervals, q), 1),
              "Корванограмма\nRR - интервал: 790");
    // A histogram bin's text is a fixed-width field: its padding is not part of the name.
    EXPECT_EQ(platform::chart::tipText(resultChart(ResultChart::HistogramZones, q), 1),
              "Гистограмма\n 0.35с: 40");
    EXPECT_EQ(platform::chart::tipText(resultChart(ResultChart::Histogram, q), 5),
              "Гистограмма\n0: 6");
    EXPECT_EQ(platform::chart::tipText(resultChart(ResultChart::Spectrum, q), 2), "Спектр\n0.25");
    EXPECT_EQ(platform::chart::tipText(resultChart(ResultChart::Channels, q), 11),
              "Состояние меридианов\nF: 16");
}

// The spectrum and the histograms say on their axis what their columns stand for: the
// frequency of the spectrum's points, the limits of the histograms' bins. The other charts
// carry no marks, and the spectrum's frequency is not its column's name.
TEST(ResultCharts, SpectrumAndHistogramsNameTheirColumnsOnTheAxis) {
    coreApp();
    const ChartQueues q = queues();
    const auto marks = [&](ResultChart which) {
        std::vector<QString> out;
        for (const auto& col : resultChart(which, q).columns) out.push_back(col.mark);
        return out;
    };
    EXPECT_EQ(marks(ResultChart::Spectrum), (std::vector<QString>{"", "", "0.05"}));
    EXPECT_EQ(resultChart(ResultChart::Spectrum, q).columns[2].name, "");
    EXPECT_EQ(marks(ResultChart::HistogramZones),
              (std::vector<QString>{"<0.3с", "0.35с", ">1.6с"}));
    EXPECT_EQ(marks(ResultChart::Histogram),
              (std::vector<QString>{"-", "-3б", "-", "-", "-", "0", "-", "-", "-", "3б", "-"}));
    for (ResultChart which : {ResultChart::Intervals, ResultChart::Reconstructed,
                              ResultChart::Channels, ResultChart::Synthesis}) {
        for (const QString& m : marks(which)) EXPECT_TRUE(m.isEmpty());
    }

    // Drawn: the bin limits stand under their columns.
    const Chart zones = resultChart(ResultChart::HistogramZones, q);
    const auto L = platform::chart::layout(zones, QRectF(0, 0, 420, 260));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(L.marks[i].isNull());
        EXPECT_NEAR(L.marks[i].center().x(), L.cells[i].center().x(), 1);
        EXPECT_GE(L.marks[i].top(), L.plot.bottom());
    }
}

TEST(ResultCharts, ColumnsTakeTheirEntrysColour) {
    coreApp();
    EXPECT_EQ(platform::chart::fromColorRef(0x00FA00), QColor(0, 250, 0));
    EXPECT_EQ(platform::chart::fromColorRef(0xFF8080), QColor(128, 128, 255));
    EXPECT_EQ(platform::chart::fromColorRef(0xFD7B2D), QColor(45, 123, 253));
    EXPECT_EQ(platform::chart::fromColorRef(0xFF000000u | 0x0000FF),
              QColor(255, 0, 0));  // high byte ignored

    const ChartQueues q = queues();
    Chart c = resultChart(ResultChart::Intervals, q);
    c.threeD = false;
    const QSize size(400, 240);
    const QImage image = platform::chart::render(c, size);
    const auto L = platform::chart::layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    const QColor expected[] = {{0, 250, 0}, {255, 0, 0}, {}, {128, 128, 255}};
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        const QPointF centre = L.bars[std::size_t(i)].center();
        EXPECT_EQ(image.pixelColor(centre.toPoint()), expected[i]);
    }
    // The interval of type 2 is a zero column: nothing drawn, its place still there.
    EXPECT_TRUE(L.bars[2].isNull());
    EXPECT_FALSE(L.cells[2].isNull());
}

TEST(ResultCharts, ChannelChartsShareTheirTop) {
    coreApp();
    // The same value stands at the same height in both charts though their largest values
    // differ (16 and 22): both reach up to the shared top of 22.
    ChartQueues q = queues();
    q.chanell[3].value = 11;
    q.lomtan[3].value = 11;
    const QSize size(420, 260);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    Chart channels = resultChart(ResultChart::Channels, q);
    Chart synthesis = resultChart(ResultChart::Synthesis, q);
    // Same captions on both, for the same plot height.
    synthesis.clusterCaptions = channels.clusterCaptions = true;
    const auto a = platform::chart::layout(channels, area);
    const auto b = platform::chart::layout(synthesis, area);
    EXPECT_EQ(a.high, 22);
    EXPECT_EQ(b.high, 22);
    EXPECT_EQ(a.bars[3].top(), b.bars[3].top());
    EXPECT_NEAR(a.bars[3].height(), a.plot.height() / 2, 1);
    // The largest synthesis value, 22, reaches the frame's top.
    EXPECT_EQ(b.bars[11].top(), b.plot.top());

    // All channel values 0 and a top of 0: an empty frame.
    ChartQueues zero = queues();
    for (auto& e : zero.chanell) e.value = 0;
    for (auto& e : zero.lomtan) e.value = 0;
    zero.maxValue = 0;
    EXPECT_TRUE(platform::chart::layout(resultChart(ResultChart::Channels, zero), area).empty);
}

TEST(ResultCharts, AnEmptyQueueGivesTheSeriesWithNoColumns) {
    coreApp();
    const ChartQueues empty;
    for (ResultChart which : kRefreshOrder) {
        const Chart c = resultChart(which, empty);
        EXPECT_FALSE(c.seriesName.isEmpty());
        EXPECT_TRUE(c.columns.empty());
        EXPECT_TRUE(platform::chart::layout(c, QRectF(0, 0, 300, 200)).empty);
    }
}

TEST(ResultCharts, IntervalDrillDownOpensFourSecondsAfterTheIntervalsEnd) {
    const ChartQueues q = queues();
    struct Case {
        int index;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {0, 4.812}, {1, 5.602}, {2, 6.412}, {3, 7.257}, {4, std::nullopt}, {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto s = intervalStartSeconds(q.korvan, c.index);
        ASSERT_EQ(s.has_value(), c.seconds.has_value());
        if (s) {
            EXPECT_NEAR(*s, *c.seconds, 1e-12);
        }
    }
}

TEST(ResultCharts, TheWindowsChartDataBecomesTheQueuesListByList) {
    // Each list of the chart data has its own length and a column of its own colour, so a list
    // landing in another queue, a colour with its bytes turned round or a lost text or time
    // shows.
    exam::ChartData d;
    const auto fill = [](std::vector<exam::ChartColumn>& list, int n, exam::Rgb colour,
                         const char* label) {
        for (int i = 1; i <= n; ++i) list.push_back({10.0 * i, colour, label, 100.0 * i});
    };
    fill(d.intervals, 3, {255, 0, 0}, "");
    fill(d.reconstructed, 4, {255, 255, 0}, "");
    fill(d.histogram, 5, {1, 2, 3}, "-3б");
    fill(d.zoneHistogram, 6, {45, 123, 253}, ">1.6с");
    fill(d.spectrum, 7, {128, 0, 255}, "");
    fill(d.channels, 8, {0, 255, 0}, "GI");
    fill(d.synthesis, 9, {255, 74, 255}, "VB");
    d.maxValue = 90;

    const ChartQueues q = chartQueues(d);
    struct Case {
        const std::vector<ChartEntry>& queue;
        std::size_t size;
        std::uint32_t colour;  // 0x00BBGGRR
        const char* text;
    };
    const Case cases[] = {
        {q.korvan, 3, 0x0000FF, ""},   {q.spline, 4, 0x00FFFF, ""},
        {q.gist, 5, 0x030201, "-3б"},  {q.gist1, 6, 0xFD7B2D, ">1.6с"},
        {q.spectr, 7, 0xFF0080, ""},   {q.chanell, 8, 0x00FF00, "GI"},
        {q.lomtan, 9, 0xFF4AFF, "VB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(c.queue.size(), c.size);
        for (std::size_t i = 0; i < c.size; ++i) {
            EXPECT_EQ(c.queue[i].value, 10.0 * double(i + 1));
            EXPECT_EQ(c.queue[i].colour, c.colour);
            EXPECT_EQ(c.queue[i].text, c.text);
            EXPECT_EQ(c.queue[i].timeMs, 100.0 * double(i + 1));
        }
    }
    EXPECT_EQ(q.maxValue, 90);
    // The interval chart's drill-down reads the times as they came.
    EXPECT_NEAR(*intervalStartSeconds(q.korvan, 2), 4.3, 1e-12);
}
