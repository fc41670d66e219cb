#pragma once
// The seven column charts of the results window, built from its chart data: the intervals as
// recorded and as reconstructed, the spectrum, the detailed histogram, the histogram with its
// heart-rate zones, and the twelve channel and twelve synthesis values on one shared scale.
// Each function gives the chart with its titles, captions, colours, tips and drill-down; the
// window shows it in a platform::chart::ChartWidget. Qt Gui only. What the charts draw is the
// window's chart data (exam/chart_data.h), turned into the queues below by chartQueues().

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exam/chart_data.h"
#include "platform/chart.h"

namespace korvan::examview {

// One entry of a chart queue of the results window: one column.
struct ChartEntry {
    double value = 0;
    std::uint32_t colour = 0;  // Windows colour value 0x00BBGGRR (red in the low byte)
    std::string text;          // UTF-8; the histogram bin or channel label, blank-padded or not
    double timeMs = 0;         // interval chart: the end of the interval from the first, ms
};

// The queues and the shared top of the two channel charts, as the results window fills them.
struct ChartQueues {
    std::vector<ChartEntry> korvan;   // intervals as recorded (timeMs set)
    std::vector<ChartEntry> spline;   // reconstructed intervals
    std::vector<ChartEntry> gist;     // detailed histogram, 11 bins
    std::vector<ChartEntry> gist1;    // histogram with zones, 28 bins
    std::vector<ChartEntry> spectr;   // spectrum, 80 points
    std::vector<ChartEntry> chanell;  // twelve channel values
    std::vector<ChartEntry> lomtan;   // twelve synthesis values
    double maxValue = 0;              // largest of 0 and the 24 channel and synthesis values
};

// The window's chart data as the charts' queues: every column as it stands, its colour as a
// Windows colour value, and the shared top of the two channel charts.
ChartQueues chartQueues(const exam::ChartData& data);

enum class ResultChart {
    Intervals,       // recorded intervals; double-click opens the ECG viewer
    Reconstructed,   // reconstructed intervals
    Spectrum,        // spectrum
    Histogram,       // detailed histogram
    HistogramZones,  // histogram with the heart-rate zones
    Channels,        // channel values; double-click opens the level information
    Synthesis,       // synthesis values; double-click opens the level information
};

// The order in which the window refreshes them when it has opened.
inline constexpr std::array<ResultChart, 7> kRefreshOrder = {
    ResultChart::Channels,      ResultChart::Synthesis,      ResultChart::Intervals,
    ResultChart::Reconstructed, ResultChart::HistogramZones, ResultChart::Histogram,
    ResultChart::Spectrum,
};

// The chart of that kind from the window's queues. A column's index is its queue entry's
// position (0-based); an empty queue gives the series with no columns.
platform::chart::Chart resultChart(ResultChart which, const ChartQueues& queues);

// The picture file a chart has as its save target, below the working folder ("Template/...");
// empty for charts without one. Nothing writes them; the results window deletes them when it
// closes.
QString pictureFile(ResultChart which);

// The drill-down of the interval chart: the second at which the ECG viewer opens for a
// double-click on column `index` (4 s after the end of that interval); nothing for an index
// outside the queue.
std::optional<double> intervalStartSeconds(const std::vector<ChartEntry>& korvan, int index);

}  // namespace korvan::examview
