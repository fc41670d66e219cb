/*
 * Paints a computed ECG page with QPainter at a given origin. It fills the background, draws the
 * grid rows and columns, draws the trace as one polyline in the normal colour, and draws each R
 * mark as a tick whose colour comes from its pen.
 */
#include "korvan/examview/ecg_paint.h"

#include <QPolygon>

namespace korvan::examview {

QColor markColour(MarkPen pen, const EcgColours& c) {
    switch (pen) {
        case MarkPen::Artefact:
            return c.artefact;
        case MarkPen::Premature:
            return c.premature;
        case MarkPen::Normal:
            // Normal breaks out to the return after the switch, which also answers any pen value
            // outside the three cases.
            break;
    }
    return c.normal;
}

void paintPage(QPainter& p, const Page& page, const QPoint& origin, int W, int H,
               const EcgColours& c) {
    if (W < 1 || H < 1) return;
    // Saving and restoring the painter keeps the caller's translation and render hints, so the
    // caller can go on drawing in its own coordinates afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(origin);
    p.fillRect(QRect(0, 0, W, H), c.background);

    p.setPen(QPen(c.grid, 0));
    for (int y : page.gridRows) p.drawLine(0, y, W - 1, y);
    for (int x : page.gridColumns) p.drawLine(x, 0, x, H - 1);

    // A polyline needs at least two points, so a page with one trace point shows only its grid and
    // marks.
    if (page.trace.size() >= 2) {
        QPolygon line;
        line.reserve(int(page.trace.size()));
        for (const TracePoint& t : page.trace) line << QPoint(t.x, t.y);
        p.setPen(QPen(c.normal, 0));
        p.drawPolyline(line);
    }
    // A mark is a 10-pixel tick at the bottom of the drawing.
    for (const RMark& m : page.marks) {
        p.setPen(QPen(markColour(m.pen, c), 0));
        p.drawLine(m.x, H - 10, m.x, H - 1);
    }
    p.restore();
}

}  // namespace korvan::examview
