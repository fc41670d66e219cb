/*
 * Paints icons in code rather than loading them from files. drawn calls a painting callback once
 * for each of 16, 24, 32 and 48 pixels and gathers the results in one QIcon. Every callback draws
 * in a 16-by-16 space that is scaled to the pixmap.
 */
#include "korvan/shell/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "korvan/shell/about_window.h"

namespace korvan::shell::icons {
namespace {
template <class Paint>
QIcon drawn(Paint paint) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // At 24 pixels the scale is 1.5, so the plus bar that starts at x 6.5 is drawn from 9.75.
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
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
        plus.addRect(6.5, 2.5, 3, 11);
        plus.addRect(2.5, 6.5, 11, 3);
        // Winding fill followed by simplified() merges the two overlapping bars into one outline,
        // so the pen draws no lines where they cross.
        plus.setFillRule(Qt::WindingFill);
        p.drawPath(plus.simplified());
    });
}

QIcon edit() {
    return drawn([](QPainter& p) {
        // The pencil is drawn upright around the origin and then turned 45 degrees about the
        // icon's centre.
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

QIcon logo() {
    return drawn([](QPainter& p) { paintLogo(p, QRectF(0, 0, 16, 16)); });
}

}  // namespace korvan::shell::icons
