#pragma once
// Draws an ECG page (ecg_page.h) with Qt Gui: the background, the grid, the trace and the R
// marks, into the drawing rectangle whose top-left corner is `origin`.

#include <QColor>
#include <QPainter>
#include <QPoint>

#include "korvan/examview/ecg_page.h"

namespace korvan::examview {

struct EcgColours {
    QColor background = Qt::black;
    QColor grid = QColor(0, 128, 0);
    QColor normal = QColor(0, 255, 0);  // the trace and normal beats: the first legend colour
    QColor artefact = QColor(128, 128, 255);
    QColor premature = QColor(255, 0, 0);
};

QColor markColour(MarkPen pen, const EcgColours& colours = {});

// `width` and `height` are the model's drawing size.
void paintPage(QPainter& painter, const Page& page, const QPoint& origin, int width, int height,
               const EcgColours& colours = {});

}  // namespace korvan::examview
