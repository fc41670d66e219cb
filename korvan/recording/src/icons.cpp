/*
 * Paints the scale icons onto 50×26 logical pixmaps at device pixel ratio 2, so each holds 100×52
 * real pixels. A dark little screen on the left carries the drawing, and caption() writes the
 * value in the space to its right.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvan::recording::icons {
namespace {

constexpr int kWidth = 50, kHeight = 26;

QPixmap canvas() {
    QPixmap p(kWidth * 2, kHeight * 2);
    p.setDevicePixelRatio(2);
    // The pixmap starts transparent, so only the screen and the caption show around the icon.
    p.fill(Qt::transparent);
    return p;
}

// The scale's value to the right of its little screen.
void caption(QPainter& p, double left, const QString& text) {
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(left, 0, kWidth - left, kHeight), Qt::AlignCenter, text);
}

}  // namespace

QIcon amplitude(int gain) {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(1, 1, 24, kHeight - 2), QColor(16, 24, 16));
    // The baseline lies six pixels above the bottom, at y 20, and the R wave rises peak pixels
    // above it; at gain 4 that reaches y 6.
    const double base = kHeight - 6;
    const double peak = 3 * gain + 2;  // 5, 8, 14 pixels
    QPainterPath beat;
    beat.moveTo(2, base);
    beat.lineTo(9, base);
    beat.lineTo(11, base + 2);
    beat.lineTo(13, base - peak);
    beat.lineTo(15, base + 3);
    beat.lineTo(17, base);
    beat.lineTo(24, base);
    p.setPen(QPen(QColor(0, 230, 0), 1.4));
    p.drawPath(beat);
    caption(p, 26, QStringLiteral("×%1").arg(gain));
    p.end();
    return QIcon(pixmap);
}

QIcon sweep(int seconds) {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(1, 1, 24, kHeight - 2), QColor(16, 24, 16));
    // Beats at one second apart across a trace of that many seconds.
    p.setPen(QPen(QColor(0, 230, 0), 1.2));
    const double y = kHeight / 2.0 + 4;
    p.drawLine(QPointF(2, y), QPointF(24, y));
    for (int s = 0; s < seconds; ++s) {
        // Ticks sit at the middles of equal slices of a 20-pixel span that starts at x 3. For 3
        // seconds they fall at about 6.3, 13.0 and 19.7, so a longer sweep packs more beats.
        const double x = 3 + (s + 0.5) * 20.0 / seconds;
        p.drawLine(QPointF(x, y), QPointF(x, y - 8));
    }
    caption(p, 25, QStringLiteral("%1 с").arg(seconds));
    p.end();
    return QIcon(pixmap);
}

}  // namespace korvan::recording::icons
