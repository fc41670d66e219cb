#pragma once
// The scattergram of successive corrected intervals and its variant with the points joined in
// time order (the chaosgram), drawn from an examination's result group inside the results
// window's scattergram area. Coordinates are the area's own, in pixels; Qt Gui only.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "pulvek/groups.h"

namespace korvan::examview {

enum class ScatterKind { Scattergram, Chaosgram };

struct ScatterAxis {
    double min = 0, max = 0;
    int divisions = 0;  // grid lines at 1 .. divisions - 1 (none when below 2)
    QString caption;
};

// The figure as computed: its frame, its scales and the points in pixels.
struct ScatterFigure {
    ScatterKind kind = ScatterKind::Scattergram;
    int x = 0, y = 0;           // origin: top of the y axis
    int width = 0, height = 0;  // of the plot frame
    ScatterAxis xAxis, yAxis;
    std::vector<QPoint> points;  // centres, in time order
    int pointSize = 5;           // diameter of the marks
};

// The figure in an area of `areaSize` (the scattergram group's size). Rows 1 .. N_RR_V - 1 of
// the scattergram are used, never more than the group holds; rows with a value that is not a
// finite number are left out.
ScatterFigure scatterFigure(const pulvek::KorvanGroup& g, ScatterKind kind, const QSize& areaSize);
void paintScatter(QPainter& painter, const ScatterFigure& figure);
QImage renderScatter(const ScatterFigure& figure, const QSize& areaSize,
                     const QColor& background = Qt::white);

// A grid or axis value as the labels write it: plain decimal, as short as it reads exactly
// ("600", "0.8", "1").
QString scatterLabel(double value);

}  // namespace korvan::examview
