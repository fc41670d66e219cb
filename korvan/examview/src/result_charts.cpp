/*
 * Turns the examination's chart data into 3D column charts. chartQueues converts each column list
 * into ChartEntry values with a packed colour. designOf gives each ResultChart its captions, flags
 * and the ChartQueues member it reads. resultChart combines the design and the queues into a
 * platform Chart. pictureFile names a template picture for four of the charts, and
 * intervalStartSeconds reads an entry's start time from the interval queue.
 */
#include "korvan/examview/result_charts.h"

#include <cmath>
#include <string_view>

#include "platform/text.h"

namespace korvan::examview {
namespace {

using platform::chart::Chart;

struct Design {
    const char* title;  // empty: none
    const char* series;
    const char* cluster;  // null: each entry's text is its cluster
    const char* column;   // null: each entry's text names its column
    bool clusterCaptions;
    bool drillDown;
    bool sharedMaximum;
    // Pointer to the ChartQueues member this chart reads; resultChart dereferences it with
    // queues.*queue.
    const std::vector<ChartEntry> ChartQueues::*queue;
    // Each entry's text also stands under its column: the histogram bins and the spectrum's
    // frequencies say on the axis what the columns stand for.
    bool marks = false;
};

// Aggregates list the fields in declaration order; `marks` stays false unless a ninth value is
// given, which only Spectrum, Histogram and HistogramZones do.
Design designOf(ResultChart which) {
    switch (which) {
        case ResultChart::Intervals:
            return {"Исходная", "Корванограмма", "RR - интервалы",    "RR - интервал", true,
                    true,       false,           &ChartQueues::korvan};
        case ResultChart::Reconstructed:
            return {"Реконструированная",
                    "Реконструированная",
                    "RR- интервалы",
                    "RR- интервал",
                    true,
                    false,
                    false,
                    &ChartQueues::spline};
        case ResultChart::Spectrum:
            return {"",    "Спектр", "0.005 - 0.4 Гц",     "",  true,
                    false, false,    &ChartQueues::spectr, true};
        case ResultChart::Histogram:
            return {"",
                    "Гистограмма",
                    "Гистограмма (подробный вид)",
                    nullptr,
                    true,
                    false,
                    false,
                    &ChartQueues::gist,
                    true};
        case ResultChart::HistogramZones:
            return {"",
                    "Гистограмма",
                    "0.3 с Тахикардия  Нормокардия  Брадикардия 1.6 с",
                    nullptr,
                    true,
                    false,
                    false,
                    &ChartQueues::gist1,
                    true};
        case ResultChart::Channels:
            return {
                "Состояние меридианов", "Состояние меридианов", nullptr, nullptr, false, true, true,
                &ChartQueues::chanell};
        case ResultChart::Synthesis:
            return {"Типологические особенности",
                    "Типологические особенности",
                    nullptr,
                    nullptr,
                    true,
                    true,
                    true,
                    &ChartQueues::lomtan};
    }
    // Reached only for a value outside the listed enumerators, which then gets the Intervals
    // design.
    return designOf(ResultChart::Intervals);
}

// The entry's text as a fixed-width field holds it: trailing blanks are padding.
QString clipped(const std::string& text) {
    const std::string_view s = platform::text::clip(text);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::vector<ChartEntry> entries(const std::vector<exam::ChartColumn>& columns) {
    std::vector<ChartEntry> out;
    out.reserve(columns.size());
    for (const exam::ChartColumn& c : columns) {
        // The colour is packed with red in the low byte, then green, then blue: r 255, g 128, b 0
        // gives 0x0080FF. fromColorRef unpacks it in resultChart.
        out.push_back({c.value,
                       std::uint32_t(c.colour.r) | std::uint32_t(c.colour.g) << 8 |
                           std::uint32_t(c.colour.b) << 16,
                       c.label, c.timeMs});
    }
    return out;
}

}  // namespace

ChartQueues chartQueues(const exam::ChartData& data) {
    ChartQueues q;
    q.korvan = entries(data.intervals);
    q.spline = entries(data.reconstructed);
    q.gist = entries(data.histogram);
    q.gist1 = entries(data.zoneHistogram);
    q.spectr = entries(data.spectrum);
    q.chanell = entries(data.channels);
    q.lomtan = entries(data.synthesis);
    // Copied as is; resultChart uses it as the fixed axis maximum only for designs with
    // sharedMaximum.
    q.maxValue = data.maxValue;
    return q;
}

Chart resultChart(ResultChart which, const ChartQueues& queues) {
    const Design d = designOf(which);
    Chart c;
    c.kind = platform::chart::Kind::Columns;
    c.title = QString::fromUtf8(d.title);
    c.seriesName = QString::fromUtf8(d.series);
    c.threeD = true;
    c.clusterCaptions = d.clusterCaptions;
    c.drillDown = d.drillDown;
    c.tips = true;
    c.tipContent = platform::chart::TipContent::SeriesColumnValue;
    c.tipBackground = QColor(255, 255, 128);
    // The spectrum has a single cluster, ordered by caption; the others keep the queue order.
    c.clusterOrder = which == ResultChart::Spectrum ? platform::chart::ClusterOrder::ByCaption
                                                    : platform::chart::ClusterOrder::Added;
    // Only Channels and Synthesis set sharedMaximum; every other chart leaves fixedMax unset.
    if (d.sharedMaximum) c.fixedMax = queues.maxValue;
    const std::vector<ChartEntry>& queue = queues.*d.queue;
    c.columns.reserve(queue.size());
    for (const ChartEntry& e : queue) {
        // Clipped once; the same text may serve as the column name, the cluster name and the mark.
        const QString text = clipped(e.text);
        c.add(e.value, platform::chart::fromColorRef(e.colour),
              d.column ? QString::fromUtf8(d.column) : text,
              d.cluster ? QString::fromUtf8(d.cluster) : text,
              d.marks ? text.trimmed() : QString());
    }
    return c;
}

QString pictureFile(ResultChart which) {
    switch (which) {
        case ResultChart::Intervals:
            return QStringLiteral("Template/Graph1.png");
        case ResultChart::Spectrum:
            return QStringLiteral("Template/Graph3.png");
        case ResultChart::Histogram:
            return QStringLiteral("Template/Graph4.png");
        case ResultChart::HistogramZones:
            return QStringLiteral("Template/Graph5.png");
        // Reconstructed, Channels and Synthesis have no template picture and get an empty path.
        default:
            return {};
    }
}

std::optional<double> intervalStartSeconds(const std::vector<ChartEntry>& korvan, int index) {
    // A negative index or one at or past the queue's end gives no value.
    if (index < 0 || std::size_t(index) >= korvan.size()) return std::nullopt;
    const double t = korvan[std::size_t(index)].timeMs;
    if (!std::isfinite(t)) return std::nullopt;
    // 4000 ms are added before converting to seconds: timeMs 6000 gives 10.0.
    return (t + 4000) / 1000;
}

}  // namespace korvan::examview
