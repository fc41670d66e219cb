/*
 * Draws icons in code instead of loading image files. drawn renders one 16-unit design at 16, 24,
 * 32 and 48 pixels by scaling the painter, and collects the pixmaps into a single QIcon. add, edit
 * and logo supply only the painting; paintLogo can also draw the logo into any rectangle.
 */
#include "desktop/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace desktop::icons {
namespace {
// paint works in a 16×16 coordinate space; at 32 px the scale is 2.0, so a point at 6.5 lands at
// 13.
template <class Paint>
QIcon drawn(Paint paint) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        // Each size is added separately, so QIcon can choose the nearest rendering when asked.
        icon.addPixmap(pm);
    }
    return icon;
}
}  // namespace

QIcon add() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(30, 110, 40), 1));
        p.setBrush(QColor(70, 170, 80));
        QPainterPath plus;
        // The half-unit offsets put the 1-unit pen on pixel centres at 16 px. The two overlapping
        // bars use winding fill and are simplified into one outline, so no seam shows where they
        // cross.
        plus.addRect(6.5, 2.5, 3, 11);
        plus.addRect(2.5, 6.5, 11, 3);
        plus.setFillRule(Qt::WindingFill);
        p.drawPath(plus.simplified());
    });
}

QIcon edit() {
    return drawn([](QPainter& p) {
        // The pencil is drawn upright around the square's centre and then turned 45 degrees: body,
        // then tip, then the red end.
        p.translate(8, 8);
        p.rotate(45);
        p.setPen(QPen(QColor(90, 70, 20), 0.8));
        p.setBrush(QColor(236, 188, 64));
        p.drawRect(QRectF(-1.8, -7, 3.6, 10));
        p.setBrush(QColor(240, 214, 170));
        QPolygonF tip;
        tip << QPointF(-1.8, 3) << QPointF(1.8, 3) << QPointF(0, 6.5);
        p.drawPolygon(tip);
        p.setBrush(QColor(210, 90, 90));
        p.drawRect(QRectF(-1.8, -7.5, 3.6, 2));
    });
}

// Draws in the largest square centred in r, with every coordinate a fraction of its side s, so the
// logo scales to any size; save and restore leave the caller's painter state unchanged.
void paintLogo(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // A heart from two arcs and a point.
    QPainterPath heart;
    const qreal x = box.x(), y = box.y();
    heart.moveTo(x + 0.5 * s, y + 0.92 * s);
    heart.cubicTo(x + 0.1 * s, y + 0.62 * s, x - 0.02 * s, y + 0.32 * s, x + 0.2 * s, y + 0.16 * s);
    heart.cubicTo(x + 0.34 * s, y + 0.06 * s, x + 0.46 * s, y + 0.14 * s, x + 0.5 * s,
                  y + 0.26 * s);
    heart.cubicTo(x + 0.54 * s, y + 0.14 * s, x + 0.66 * s, y + 0.06 * s, x + 0.8 * s,
                  y + 0.16 * s);
    heart.cubicTo(x + 1.02 * s, y + 0.32 * s, x + 0.9 * s, y + 0.62 * s, x + 0.5 * s, y + 0.92 * s);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(226, 58, 62));
    g.setColorAt(1, QColor(150, 16, 30));
    // The pen widths scale with s, so the outline and the trace keep their proportions at every
    // size.
    p.setPen(QPen(QColor(110, 10, 20), s * 0.015));
    p.setBrush(g);
    p.drawPath(heart);
    // The trace: baseline, P wave, QRS spike, T wave.
    QPainterPath ecg;
    const qreal base = y + 0.5 * s;
    ecg.moveTo(x + 0.08 * s, base);
    ecg.lineTo(x + 0.28 * s, base);
    ecg.quadTo(x + 0.32 * s, base - 0.06 * s, x + 0.36 * s, base);
    ecg.lineTo(x + 0.42 * s, base);
    ecg.lineTo(x + 0.45 * s, base + 0.06 * s);
    ecg.lineTo(x + 0.5 * s, base - 0.3 * s);
    ecg.lineTo(x + 0.55 * s, base + 0.14 * s);
    ecg.lineTo(x + 0.58 * s, base);
    ecg.lineTo(x + 0.64 * s, base);
    ecg.quadTo(x + 0.7 * s, base - 0.1 * s, x + 0.76 * s, base);
    ecg.lineTo(x + 0.92 * s, base);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, s * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(ecg);
    p.restore();
}

QIcon logo() {
    // Uses the same 16-unit space as the other icons, so drawn scales it the same way.
    return drawn([](QPainter& p) { paintLogo(p, QRectF(0, 0, 16, 16)); });
}

}  // namespace desktop::icons
