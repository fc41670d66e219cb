#include "mirell/chart_pictures.h"

#include <QPainter>
#include <cmath>

namespace mirell {

platform::chart::Chart chartOf(ChartId id, const ChartQueue& queue, const QString& title) {
    const ChartDef& def = chartDef(id);
    platform::chart::Chart c;
    c.kind =
        def.horizontalBars ? platform::chart::Kind::HorizontalBars : platform::chart::Kind::Columns;
    c.title = title;
    c.seriesName = QString::fromUtf8(def.seriesName);
    c.clusterOrder = def.reversed ? platform::chart::ClusterOrder::Reversed
                                  : platform::chart::ClusterOrder::Added;
    c.threeD = true;
    c.tips = false;
    for (const ChartEntry& e : queue) {
        const QString text = QString::fromStdString(e.text);
        c.add(e.value, platform::chart::fromColorRef(e.colour), text, text);
    }
    return c;
}

QSize pictureSize(ChartId id) {
    // Columns: two side by side in the text column. Bars: wide enough for their captions of up
    // to 30 characters, so the measured picture goes on the line below the synthesis one.
    return chartDef(id).horizontalBars ? QSize(480, 340) : QSize(300, 225);
}

QImage renderPicture(ChartId id, const ChartQueue& queue, const QString& title) {
    // Drawn at twice the size, scaled, then marked with twice the resolution: the same size on
    // the page, sharper. The chart is laid out at its own size, where its texts were measured.
    // Its background is opaque, so the picture has no alpha.
    constexpr int kScale = 2;
    const QSize size = pictureSize(id);
    QImage image(size * kScale, QImage::Format_RGB32);
    const platform::chart::Chart chart = chartOf(id, queue, title);
    image.fill(chart.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(kScale, kScale);
    platform::chart::paint(painter, chart, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    const int dotsPerMetre = int(std::lround(96 * kScale / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

std::string PngChartPictures::write(ChartId id, const ChartQueue& queue, const std::string& title,
                                    const std::filesystem::path& file) {
    // Light compression: eighteen pictures per build, and the document packs them again.
    const QByteArray png =
        platform::chart::opaquePng(renderPicture(id, queue, QString::fromStdString(title)));
    if (png.isEmpty()) return file.string() + ": cannot encode the picture";
    QString error;
    if (!platform::chart::writePicture(png, QString::fromStdString(file.string()), &error))
        return file.string() + ": " + error.toStdString();
    return {};
}

}  // namespace mirell
