/*
 * Builds and draws two point figures from a result group's SCATTER rows: a scattergram on fixed
 * axes and a chaosgram whose axes are fitted to its data. scatterFigure maps the rows to pixel
 * points inside a frame that is the area size less its margins, and fills in the axis ranges and
 * division counts. paintScatter draws the axes with arrowheads, the captions, the grid lines with
 * labels and the points, joining them in row order for the chaosgram. The figure holds only pixel
 * positions, so it must be rebuilt whenever the area size changes.
 */
#include "korvan/examview/scatter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "korvan/examview/figure_style.h"
#include "pulvek/numeric.h"

namespace korvan::examview {
namespace {

// More grid lines than this are not drawn: only a damaged result group asks for them.
constexpr int kMaxDivisions = 1000;
// Pixel positions far outside any screen are held here before they become integers.
constexpr double kFarOut = 1e6;

int pixel(double v) {
    // Clamping before truncating keeps the int conversion in range; truncation goes toward zero,
    // so -2.7 becomes -2.
    return int(std::trunc(std::clamp(v, -kFarOut, kFarOut)));
}

double roundTenth(double v) {
    return std::round(v * 10) / 10;  // halves away from zero
}

// A minimum moves down to a multiple of 0.1 and a maximum up, always leaving a margin.
double lowerBound(double v) {
    const double r = roundTenth(v);
    // For v 1.23, r is 1.2 and v lies above it, giving 1.2. For v 1.27, r is 1.3, giving 1.2. For
    // v exactly 1.2, the result is 1.1.
    return v > r && !pulvek::realEquals(v, r) ? r : r - 0.1;
}
double upperBound(double v) {
    const double r = roundTenth(v);
    // For v 1.23 the result is 1.3; for v 1.27, 1.3; for v exactly 1.3, 1.4.
    return v > r || pulvek::realEquals(v, r) ? r + 0.1 : r;
}

}  // namespace

QString scatterLabel(double value) {
    if (!std::isfinite(value)) return {};
    // Ten significant digits with no fixed decimals, so 0.8 prints as "0.8" and 1000 as "1000".
    QString s = QString::number(value, 'g', 10);
    // A label computed as a tiny negative value would otherwise read "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

ScatterFigure scatterFigure(const pulvek::KorvanGroup& g, ScatterKind kind, const QSize& areaSize) {
    ScatterFigure f;
    f.kind = kind;
    f.x = 50;
    f.y = 50;
    // 50 px margins on each side: the frame starts at (50, 50). The chaosgram leaves 70 px on the
    // right instead of 50.
    f.height = areaSize.height() - 100;
    f.width = areaSize.width() - (kind == ScatterKind::Scattergram ? 100 : 120);
    // Row 0 is not read, and the last counted row is left out: N_RR_V 300 reads rows 1..299. A
    // negative count reads nothing.
    const int rows = std::max(std::clamp(g.N_RR_V, 0, int(pulvek::kMaxRR)) - 1, 0);

    struct Value {
        double x, y;
    };
    std::vector<Value> values;
    values.reserve(std::size_t(rows));
    for (int i = 1; i <= rows; ++i) {
        const auto& row = g.SCATTER[std::size_t(i)];
        // Column 1 is the scattergram's x and column 2 the chaosgram's; both use column 3 as y.
        const double x = kind == ScatterKind::Scattergram ? row[1] : row[2];
        const double y = row[3];
        // Rows with a non-finite value are dropped, so the point count can be smaller than `rows`.
        if (std::isfinite(x) && std::isfinite(y)) values.push_back({x, y});
    }

    if (kind == ScatterKind::Scattergram) {
        f.xAxis = {500, 1500, 10, QStringLiteral("RRi")};
        f.yAxis = {0.7, 1.3, 6, QStringLiteral("RRi-1/Mo")};
        f.pointSize = 5;
    } else {
        // With no usable rows these starting values remain. The bounds then come out as 9999.9 and
        // 0.1, the division count is negative and no grid is drawn.
        double xmin = 10000, ymin = 10000, xmax = 0, ymax = 0;
        for (const Value& v : values) {
            xmin = std::min(xmin, v.x);
            xmax = std::max(xmax, v.x);
            ymin = std::min(ymin, v.y);
            ymax = std::max(ymax, v.y);
        }
        xmin = lowerBound(xmin);
        ymin = lowerBound(ymin);
        xmax = upperBound(xmax);
        ymax = upperBound(ymax);
        const auto divisions = [](double lo, double hi) {
            // One division per 0.1: bounds 0.6 and 1.4 give 8. The clamp keeps the int conversion
            // in range for extreme data.
            return int(std::clamp(std::round((hi - lo) / 0.1), -1e9, 1e9));
        };
        f.xAxis = {xmin, xmax, divisions(xmin, xmax), QStringLiteral("RRi/Mo")};
        f.yAxis = {ymin, ymax, divisions(ymin, ymax), QStringLiteral("RRi-1/Mo")};
        f.pointSize = 7;
    }

    // The bounds always differ (fixed ranges, or a margin of 0.1 on each side).
    const double xs = double(f.width) / (f.xAxis.max - f.xAxis.min);
    // Pixels per axis unit: a 400 px height over 0.6 units gives about 666.7 px per unit.
    const double ys = double(f.height) / (f.yAxis.max - f.yAxis.min);
    f.points.reserve(values.size());
    for (const Value& v : values) {
        f.points.emplace_back(pixel(f.x + (v.x - f.xAxis.min) * xs),
                              pixel(f.y + f.height - (v.y - f.yAxis.min) * ys));
    }
    return f;
}

void paintScatter(QPainter& p, const ScatterFigure& f) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const int X = f.x, Y = f.y, W = f.width, H = f.height;
    // Width 0 is Qt's cosmetic one-pixel pen, whatever transform the painter has.
    const QPen black(Qt::black, 0), grey(QColor(128, 128, 128), 0);

    p.setPen(black);
    p.drawLine(X, Y, X, Y + H);
    // Two short strokes form the arrowhead at the top of the y axis; the next group forms the one
    // at the right end of the x axis.
    p.drawLine(X, Y, X - 3, Y + 5);
    p.drawLine(X, Y, X + 3, Y + 5);
    p.drawLine(X, Y + H, X + W, Y + H);
    p.drawLine(X + W, Y + H, X + W - 5, Y + H - 3);
    p.drawLine(X + W, Y + H, X + W - 5, Y + H + 3);

    p.setFont(figureFont());
    const QFontMetrics fm(p.font());
    const int th = fm.height();
    {
        // The x caption stands right of the arrowhead, centred vertically on the axis line.
        const QRect xr(X + W + 5, Y + H - th / 2, fm.horizontalAdvance(f.xAxis.caption) + 2, th);
        p.drawText(xr, Qt::AlignLeft | Qt::AlignVCenter, f.xAxis.caption);
        const int yw = fm.horizontalAdvance(f.yAxis.caption) + 2;
        p.drawText(QRect(X - yw / 2, Y - 20, yw, th), Qt::AlignCenter, f.yAxis.caption);
    }

    const int n = f.xAxis.divisions, m = f.yAxis.divisions;
    // Fewer than 2 divisions draws no inner line. The scattergram's 10 divisions give 9 lines,
    // labelled 600 to 1400 in steps of 100.
    if (n >= 2 && n <= kMaxDivisions) {
        for (int k = 1; k < n; ++k) {
            const int gx = pixel(X + double(k) * W / n);
            p.setPen(grey);
            p.drawLine(gx, Y, gx, Y + H);
            p.setPen(black);
            p.drawLine(gx, Y + H - 5, gx, Y + H + 5);
            const QString label = scatterLabel(f.xAxis.min + k * (f.xAxis.max - f.xAxis.min) / n);
            const int lw = fm.horizontalAdvance(label) + 2;
            p.drawText(QRect(gx - lw / 2, Y + H + 10, lw, th), Qt::AlignCenter, label);
        }
    }
    if (m >= 2 && m <= kMaxDivisions) {
        for (int k = 1; k < m; ++k) {
            const int gy = pixel(Y + double(k) * H / m);
            p.setPen(grey);
            p.drawLine(X, gy, X + W, gy);
            p.setPen(black);
            p.drawLine(X - 5, gy, X + 5, gy);
            // Grid lines are counted from the top and labels from the bottom. Both cover the same
            // positions, so label k stands at the height of value min + k steps.
            const int ly = pixel(Y + H - double(k) * H / m);
            const QString label = scatterLabel(f.yAxis.min + k * (f.yAxis.max - f.yAxis.min) / m);
            p.drawText(QRect(X - 30, ly - th / 2, fm.horizontalAdvance(label) + 2, th),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }

    // Each dot is a (d-1)-pixel square ellipse, offset by half: d 5 draws a 4x4 box starting 2 px
    // up and left of the point.
    const int d = f.pointSize, half = d / 2;
    if (f.kind == ScatterKind::Chaosgram) {
        p.setPen(QPen(QColor(128, 128, 64), 0));
        // The connecting lines are drawn before the dots, so the dots lie on top of them.
        for (std::size_t i = 1; i < f.points.size(); ++i) p.drawLine(f.points[i - 1], f.points[i]);
    }
    p.setPen(black);
    p.setBrush(QColor(255, 255, 0));
    for (const QPoint& pt : f.points)
        p.drawEllipse(QRect(pt.x() - half, pt.y() - half, d - 1, d - 1));
    p.restore();
}

QImage renderScatter(const ScatterFigure& f, const QSize& areaSize, const QColor& background) {
    QImage image(areaSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    paintScatter(p, f);
    // The painter is ended before the image is returned, so all drawing is finished.
    p.end();
    return image;
}

}  // namespace korvan::examview
