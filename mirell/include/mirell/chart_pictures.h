#pragma once
// The nine charts drawn with our chart (Qt Gui, no widgets): a queue becomes a chart of its
// kind, and the report's picture files are PNG drawings of them.

#include <QImage>
#include <QSize>
#include <QString>

#include "mirell/charts.h"
#include "mirell/report.h"
#include "platform/chart.h"

namespace mirell {

// The chart of a queue: columns or horizontal bars, one bar per entry in its entry's colour,
// entries with the same text in one category, categories in the order of adding (the bar
// charts reversed, so that the first entry is at the top), 3-D, no tips.
platform::chart::Chart chartOf(ChartId id, const ChartQueue& queue, const QString& title);

// The size of a chart's picture in pixels at 96 dots per inch: two column charts side by side
// fit the report's text column, a bar chart takes most of it.
QSize pictureSize(ChartId id);
// The picture as the report takes it: drawn at twice that size and twice the resolution, opaque.
QImage renderPicture(ChartId id, const ChartQueue& queue, const QString& title);

class PngChartPictures final : public ChartPictureWriter {
  public:
    std::string write(ChartId id, const ChartQueue& queue, const std::string& title,
                      const std::filesystem::path& file) override;
};

}  // namespace mirell
