/*
 * Lays out and paints the chart described in chart.h, and writes it as a picture. layout is the
 * centre: it derives the value scale with scaleOf, groups columns into clusters with clustersOf,
 * reserves room for the title, tick labels, marks and captions, and places every bar, cell and
 * mark on whole pixels. paint and columnAt each call layout afresh, and render and savePng go
 * through paint, so drawing and hit tests come from the same computation for a given chart and
 * area. Nothing is kept between calls: a chart changed between paint and columnAt is laid out anew
 * for both.
 */
#include "platform/chart.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/whole_file.h"

namespace platform::chart {
namespace {

// Blank kept around the whole area before anything is placed in it.
constexpr double kOuterMargin = 4;
constexpr double kTickGap = 4;         // between a tick label and the frame
constexpr double kMaxDepth = 10;       // 3-D offset of wide columns
constexpr double kCaptionShare = 0.4;  // most of the area that captions may take

// Only finite values take part; NaN and infinities are treated as if the column had no value.
bool usable(double v) {
    return std::isfinite(v);
}

// A step of 1, 2, 2.5 or 5 times a power of ten, near a fifth of the range.
double niceStep(double range) {
    // Examples: a range of 7 gives a raw step of 1.4 and so 2; 12 gives 2.4 and so 2.5; 37 gives
    // 7.4 and so 10. A range that is zero, negative, NaN or infinite falls back to a step of 1.
    if (!(range > 0) || !std::isfinite(range)) return 1;
    const double raw = range / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    const double m = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
    return m * mag;
}

// Decimals needed to write a step exactly, at most six: 2.5 needs 1, 0.25 needs 2, 10 needs none.
// The tolerance grows with the power of ten, so that the binary rounding of steps such as 0.1 does
// not ask for more digits.
int stepDecimals(double step) {
    int d = 0;
    while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) >
                        1e-9 * std::pow(10.0, d))
        ++d;
    return d;
}

// A rectangle from two corners in either order, rounded to whole pixels. Anything less than one
// pixel wide or tall gives a null rectangle, which is how tiny bars and a plot without room drop
// out of drawing.
QRectF snapped(double x0, double y0, double x1, double y1) {
    const double l = std::round(std::min(x0, x1)), r = std::round(std::max(x0, x1));
    const double t = std::round(std::min(y0, y1)), b = std::round(std::max(y0, y1));
    if (r - l < 1 || b - t < 1) return {};
    return QRectF(l, t, r - l, b - t);
}

// The 3-D offset for columns about `slot` wide: none for narrow ones, at most kMaxDepth.
double depthOf(const Chart& c, double slot) {
    // Examples: a slot of 20 pixels gives a depth of 7, one of 40 reaches the cap of 10, and one
    // under 5 gives none.
    return c.threeD && slot >= 5 ? std::floor(std::min(kMaxDepth, slot * 0.35)) : 0;
}

// The space left between neighbouring columns of a slot.
double gapOf(double slot) {
    // Examples: a slot of 20 leaves 6 pixels between columns, one of 5 leaves 1, and one of 2
    // leaves none.
    return slot >= 8 ? slot * 0.3 : slot >= 3 ? 1 : 0;
}

// The value scale on its own, built by scaleOf and rebuilt from a Layout in paint for the tick
// texts.
struct Scale {
    double low = 0, high = 1;
    bool empty = true;
    std::vector<double> ticks;
};

// Only non-zero finite values count towards the range, so a chart whose values are all zero or
// unusable stays empty. Example: values 3 and 7 give the range 0 to 7, a step of 2, a top of 8 and
// the ticks 0, 2, 4, 6 and 8.
Scale scaleOf(const Chart& c) {
    Scale s;
    double lo = 0, hi = 0;
    for (const Column& col : c.columns) {
        if (!usable(col.value) || col.value == 0) continue;
        lo = s.empty ? col.value : std::min(lo, col.value);
        hi = s.empty ? col.value : std::max(hi, col.value);
        s.empty = false;
    }
    if (s.empty) return s;
    double step = 0;
    // A fixed top is taken only when it lies above the low end. The step is then a fifth of the
    // range from the low end to that top: values 3 and 7 with a fixed top of 5 give step 1, ticks
    // 0 to 5, and the 7 cut at the frame.
    if (c.fixedMax && usable(*c.fixedMax) && *c.fixedMax > std::min(lo, 0.0)) {
        s.high = *c.fixedMax;
        lo = std::min(lo, 0.0);
        step = niceStep(s.high - lo);
        s.low = std::floor(lo / step + 1e-9) * step;
    } else {
        // Always from zero: a scale that starts near the smallest of values close together
        // makes a difference of a hundredth fill the chart.
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
        step = niceStep(hi - lo);
        // The small tolerances keep a value already on a step, such as 8 with step 2, from being
        // moved one step further by floating error.
        s.high = std::ceil(hi / step - 1e-9) * step;
        s.low = std::floor(lo / step + 1e-9) * step;
    }
    if (!(s.high > s.low)) {  // values so large that the steps vanish in rounding
        s = Scale{};
        return s;
    }
    const double first = std::ceil(s.low / step - 1e-9);
    const double last = std::floor(s.high / step + 1e-9);
    // At most 50 ticks are kept, whatever the step.
    for (double k = first; k <= last && s.ticks.size() < 50; k += 1) {
        // Ticks within a billionth of a step of zero become exactly 0, so none is written as a
        // tiny number or with a minus sign.
        s.ticks.push_back(std::fabs(k * step) < step * 1e-9 ? 0.0 : k * step);
    }
    return s;
}

// Every tick is written with the decimals its step needs, so all labels of a scale share one
// format; with fewer than two ticks the whole range serves as the step.
QString tickText(double v, const Scale& s) {
    const double step = s.ticks.size() >= 2 ? s.ticks[1] - s.ticks[0] : (s.high - s.low);
    return formatValue(v, stepDecimals(step));
}

// Groups columns by exact caption text, in the order their captions first appear, and then
// reorders the groups. Example: captions A, B, A give cluster A with columns 0 and 2 and cluster B
// with column 1. ByCaption uses QString's operator<, which compares UTF-16 code units, not by
// locale.
std::vector<ClusterBox> clustersOf(const Chart& c) {
    std::vector<ClusterBox> out;
    std::map<QString, std::size_t> byCaption;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        const QString& caption = c.columns[i].cluster;
        auto it = byCaption.find(caption);
        if (it == byCaption.end()) {
            it = byCaption.emplace(caption, out.size()).first;
            out.push_back(ClusterBox{caption, {}, {}});
        }
        out[it->second].columns.push_back(int(i));
    }
    switch (c.clusterOrder) {
        case ClusterOrder::Added:
            break;
        case ClusterOrder::Reversed:
            std::reverse(out.begin(), out.end());
            break;
        case ClusterOrder::ByCaption:
            std::stable_sort(out.begin(), out.end(), [](const ClusterBox& a, const ClusterBox& b) {
                return a.caption < b.caption;
            });
            break;
    }
    return out;
}

// The marks under the columns, centred under them (moved inwards at the ends of the axis when
// need be): every k-th one with the smallest k at
// which none runs into the one before it, and the last always (in place of the one before,
// when they would touch), so that both ends of the axis are named.
void placeMarks(const Chart& c, Layout& L, const QRectF& area, const QFontMetricsF& fm,
                double lineHeight) {
    struct Candidate {
        int index;
        QRectF rect;
    };
    // Candidates are gathered in layout order, so along the axis they run from one end to the
    // other.
    std::vector<Candidate> all;
    for (const ClusterBox& b : L.clusters) {
        for (int i : b.columns) {
            const QString& mark = c.columns[std::size_t(i)].mark;
            if (mark.isEmpty()) continue;
            const double w = std::ceil(fm.horizontalAdvance(mark)) + 2;
            // Near the ends of the axis a mark moves inwards to stay in the area.
            const double centred = L.cells[std::size_t(i)].center().x() - w / 2;
            const double x = std::round(std::clamp(centred, area.left(), area.right() - w));
            if (x < area.left()) continue;  // wider than the whole area
            all.push_back({i, QRectF(x, L.plot.bottom() + 2, w, lineHeight)});
        }
    }
    // Two marks count as apart when at least 4 pixels separate them.
    const auto apart = [](const QRectF& a, const QRectF& b) { return b.left() >= a.right() + 4; };
    // Tries every k-th mark for k = 1, 2, and so on, and keeps the first k at which no chosen mark
    // touches the one before it. When k equals the number of candidates only the first is chosen,
    // so with any mark at all the loop places some. Example: with ten marks and k = 4, marks 0, 4
    // and 8 are chosen; mark 9 is then added, after dropping 8 if the two would touch.
    for (std::size_t k = 1; k <= all.size(); ++k) {
        std::vector<Candidate> chosen;
        bool fits = true;
        for (std::size_t j = 0; j < all.size() && fits; j += k) {
            fits = chosen.empty() || apart(chosen.back().rect, all[j].rect);
            chosen.push_back(all[j]);
        }
        if (!fits) continue;
        if (chosen.back().index != all.back().index) {
            if (!apart(chosen.back().rect, all.back().rect)) chosen.pop_back();
            if (chosen.empty() || apart(chosen.back().rect, all.back().rect))
                chosen.push_back(all.back());
        }
        // Marks left out keep the null rectangles layout gave them, and paint skips those.
        for (const Candidate& m : chosen) L.marks[std::size_t(m.index)] = m.rect;
        return;
    }
}

}  // namespace

QFont defaultTitleFont() {
    QFont f;
    // Qt tries the families in order, so the title uses the first of them that is installed.
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    f.setWeight(QFont::Bold);
    return f;
}

QFont defaultLabelFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

void Chart::add(double value, const QColor& colour, const QString& name, const QString& cluster,
                const QString& mark) {
    columns.push_back(Column{value, colour, name, cluster, mark});
}

// Examples: 2.5 with decimals -1 is first written as 2.500000 and trimmed to 2.5, and 3 becomes 3.
// More than 12 fixed decimals are cut to 12, and a value that is not finite gives an empty text.
QString formatValue(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    QString s;
    if (decimals >= 0) {
        s = QString::number(value, 'f', std::min(decimals, 12));
    } else {
        s = QString::number(value, 'f', 6);
        while (s.contains(QLatin1Char('.')) && s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A value that rounds to zero is written without a sign.
    if (s.startsWith(QLatin1Char('-'))) {
        // Example: -0.0000001 with decimals -1 becomes -0.000000, is trimmed to -0, and here loses
        // its sign to read 0.
        bool allZero = true;
        for (QChar ch : s.mid(1))
            if (ch != QLatin1Char('0') && ch != QLatin1Char('.')) allZero = false;
        if (allZero) s.remove(0, 1);
    }
    return s;
}

QString tipText(const Chart& c, int index) {
    if (index < 0 || index >= int(c.columns.size())) return {};
    const Column& col = c.columns[std::size_t(index)];
    const QString value = formatValue(col.value, c.valueDecimals);
    // With SeriesColumnValue the series line is put above even an unnamed column's value, and it
    // is put there even when the series name is empty.
    QString line = col.name.isEmpty() ? value : col.name + QStringLiteral(": ") + value;
    if (c.tipContent == TipContent::SeriesColumnValue) {
        return c.seriesName + QLatin1Char('\n') + line;
    }
    return line;
}

// The bars, cells and marks are sized to the columns before any early return, so callers may index
// them by column whatever happens; an area too small after the margins returns with every
// rectangle null.
Layout layout(const Chart& c, const QRectF& area) {
    Layout L;
    const std::size_t n = c.columns.size();
    L.bars.assign(n, QRectF());
    L.cells.assign(n, QRectF());
    L.marks.assign(n, QRectF());
    QRectF a = area.adjusted(kOuterMargin, kOuterMargin, -kOuterMargin, -kOuterMargin);
    if (a.width() < 4 || a.height() < 4) return L;

    // The title takes one line of its font plus a 4-pixel gap, and only when there is a title.
    if (!c.title.isEmpty()) {
        const QFontMetricsF tf(c.titleFont);
        L.title = QRectF(a.left(), a.top(), a.width(), std::ceil(tf.height()));
        a.setTop(a.top() + L.title.height() + 4);
    }

    const Scale s = scaleOf(c);
    L.low = s.low;
    L.high = s.high;
    L.empty = s.empty;
    L.ticks = s.ticks;
    L.clusters = clustersOf(c);

    const QFontMetricsF fm(c.labelFont);
    double tickWidth = 0;
    // The widest tick label decides the room the value axis needs: at the left for columns, and
    // half of it at the right end for bars.
    for (double t : L.ticks) tickWidth = std::max(tickWidth, fm.horizontalAdvance(tickText(t, s)));
    double captionWidth = 0;
    if (c.clusterCaptions) {
        for (const ClusterBox& b : L.clusters)
            captionWidth = std::max(captionWidth, fm.horizontalAdvance(b.caption));
    }
    const double lineHeight = std::ceil(fm.height());

    if (c.kind == Kind::Columns) {
        // Room on the left for the widest tick label, the gap to the frame and 2 more pixels.
        double left = a.left() + (L.ticks.empty() ? 0 : std::ceil(tickWidth) + kTickGap + 2);
        double right = a.right();
        // A row for the columns' marks right under the plot, the captions under it.
        const bool anyMark = std::any_of(c.columns.begin(), c.columns.end(),
                                         [](const Column& col) { return !col.mark.isEmpty(); });
        // The mark row is one text line plus 2 pixels, kept only when some column has a mark.
        const double markRow = anyMark ? lineHeight + 2 : 0;
        // Room under the plot for the captions, or at least for half the lowest tick label.
        double bottom = a.bottom() - markRow -
                        std::max(c.clusterCaptions && captionWidth > 0 ? lineHeight + 4 : 0.0,
                                 L.ticks.empty() || markRow > 0 ? 0.0 : std::ceil(lineHeight / 2));
        // Do the captions fit side by side? If not, they stand upright under their clusters.
        if (c.clusterCaptions && captionWidth > 0 && n > 0) {
            // A caption must fit in its cluster's share of the width, its columns' slots minus 2
            // pixels. One caption too wide turns every caption upright, and the room under the
            // plot then becomes the widest caption's length plus 6, capped at 40 % of the area's
            // height.
            const double slot = (right - left) / double(n);
            for (const ClusterBox& b : L.clusters) {
                if (fm.horizontalAdvance(b.caption) > slot * double(b.columns.size()) - 2) {
                    L.rotatedCaptions = true;
                }
            }
            if (L.rotatedCaptions) {
                bottom = a.bottom() - markRow -
                         std::min(std::ceil(captionWidth) + 6, a.height() * kCaptionShare);
            }
        }
        // The depth is judged from a slot width taken before the plot is known; the plot then
        // gives that depth up at the top and the right, so the 3-D tops and sides stay inside the
        // area.
        const double slotGuess = n ? (right - left) / double(n) : 0;
        L.depth = depthOf(c, slotGuess);
        // Half a text line is also kept at the top, so the label of the highest tick, centred on
        // the frame, is not cut.
        const double top = a.top() + L.depth + (L.ticks.empty() ? 0 : lineHeight / 2);
        right -= L.depth;
        L.plot = snapped(left, top, right, bottom);
        if (L.plot.isNull()) return L;
        // Every column gets an equal slot, with clusters one after another and no extra gap
        // between them; for example 10 columns on a 300-pixel plot get 30 pixels each, 9 of them
        // left as gap.
        const double slot = n ? L.plot.width() / double(n) : 0;
        const double gap = gapOf(slot);
        // Maps a value to a y coordinate; it is only called for a non-empty scale, where high is
        // above low.
        const auto yOf = [&](double v) {
            return L.plot.bottom() - (v - L.low) / (L.high - L.low) * L.plot.height();
        };
        int pos = 0;
        for (ClusterBox& b : L.clusters) {
            const double x0 = L.plot.left() + pos * slot;
            for (int i : b.columns) {
                const double sx = L.plot.left() + pos * slot;
                L.cells[std::size_t(i)] = QRectF(sx, L.plot.top(), slot, L.plot.height());
                const double v = c.columns[std::size_t(i)].value;
                // Zero and unusable values get a cell for hit tests but no bar.
                if (!L.empty && usable(v) && v != 0) {
                    // A bar runs from the zero line, clamped into the scale when the scale does
                    // not include 0, to its value clamped to the scale's ends, so a value above a
                    // fixed top stops at the frame.
                    const double vv = std::clamp(v, L.low, L.high);
                    L.bars[std::size_t(i)] =
                        snapped(sx + gap / 2, yOf(std::clamp(0.0, L.low, L.high)),
                                sx + slot - gap / 2, yOf(vv));
                }
                ++pos;
            }
            b.span = QRectF(x0, L.plot.top(), L.plot.left() + pos * slot - x0, L.plot.height());
        }
        // Kept so that paint puts the cluster captions below the row of marks.
        L.markRow = markRow;
        placeMarks(c, L, area, fm, lineHeight);
    } else {
        // Bars keep their cluster captions at the left, in a column as wide as the widest caption
        // plus 6 and capped at 40 % of the width. Tick labels go under the plot, and half the
        // widest label stays free at the right so the last one, centred on the right edge, fits.
        const double captionRoom =
            c.clusterCaptions && captionWidth > 0
                ? std::min(std::ceil(captionWidth) + 6, a.width() * kCaptionShare)
                : 0;
        double left = a.left() + captionRoom;
        const double halfTick = L.ticks.empty() ? 0 : std::ceil(tickWidth / 2) + 2;
        double right = a.right() - halfTick;
        double bottom = a.bottom() - (L.ticks.empty() ? 0 : lineHeight + kTickGap);
        const double slotGuess = n ? (bottom - a.top()) / double(n) : 0;
        L.depth = depthOf(c, slotGuess);
        right -= L.depth;
        L.plot = snapped(left, a.top() + L.depth, right, bottom);
        if (L.plot.isNull()) return L;
        // Slots are stacked upwards from the bottom of the plot, so the first cluster in layout
        // order is the lowest.
        const double slot = n ? L.plot.height() / double(n) : 0;
        const double gap = gapOf(slot);
        const auto xOf = [&](double v) {
            return L.plot.left() + (v - L.low) / (L.high - L.low) * L.plot.width();
        };
        int pos = 0;
        for (ClusterBox& b : L.clusters) {
            // y1 is the cluster's lower edge; y0, taken after its columns, is its upper edge.
            const double y1 = L.plot.bottom() - pos * slot;
            for (int i : b.columns) {
                const double sy1 = L.plot.bottom() - pos * slot;
                L.cells[std::size_t(i)] = QRectF(L.plot.left(), sy1 - slot, L.plot.width(), slot);
                const double v = c.columns[std::size_t(i)].value;
                if (!L.empty && usable(v) && v != 0) {
                    const double vv = std::clamp(v, L.low, L.high);
                    L.bars[std::size_t(i)] = snapped(xOf(std::clamp(0.0, L.low, L.high)),
                                                     sy1 - slot + gap / 2, xOf(vv), sy1 - gap / 2);
                }
                ++pos;
            }
            const double y0 = L.plot.bottom() - pos * slot;
            b.span = QRectF(L.plot.left(), y0, L.plot.width(), y1 - y0);
        }
    }
    return L;
}

void paint(QPainter& p, const Chart& c, const QRectF& area) {
    // The layout is computed afresh for the area given, just as columnAt does.
    const Layout L = layout(c, area);
    p.save();
    // Antialiasing is off so that the whole-pixel rectangles and hairlines are drawn without
    // blended edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, c.background);

    if (!L.title.isNull()) {
        p.setFont(c.titleFont);
        p.setPen(c.titleColour);
        p.drawText(L.title, Qt::AlignCenter, c.title);
    }
    // With no room for a plot, only the background and the title are drawn.
    if (L.plot.isNull()) {
        p.restore();
        return;
    }
    const bool columns = c.kind == Kind::Columns;
    const auto valuePos = [&](double v) {
        const double f = (v - L.low) / (L.high - L.low);
        return columns ? L.plot.bottom() - f * L.plot.height() : L.plot.left() + f * L.plot.width();
    };

    // The band behind everything else.
    if (c.band && !L.empty && usable(c.band->low) && usable(c.band->high)) {
        // The band is drawn only over a non-empty scale, its ends taken in either order and
        // clamped into the scale; a band wholly outside the scale leaves hi equal to lo and draws
        // nothing.
        const double lo = std::clamp(std::min(c.band->low, c.band->high), L.low, L.high);
        const double hi = std::clamp(std::max(c.band->low, c.band->high), L.low, L.high);
        if (hi > lo) {
            const QRectF r =
                columns ? snapped(L.plot.left(), valuePos(hi), L.plot.right(), valuePos(lo))
                        : snapped(valuePos(lo), L.plot.top(), valuePos(hi), L.plot.bottom());
            if (!r.isNull()) p.fillRect(r, c.band->colour);
        }
    }

    const QColor gridColour(192, 192, 192);
    // A pen width of 0 draws one-pixel lines whatever the painter's transform.
    p.setPen(QPen(gridColour, 0));
    if (c.valueGrid) {
        for (double t : L.ticks) {
            const double v = std::round(valuePos(t));
            if (columns)
                p.drawLine(QPointF(L.plot.left(), v), QPointF(L.plot.right(), v));
            else
                p.drawLine(QPointF(v, L.plot.top()), QPointF(v, L.plot.bottom()));
        }
    }
    if (c.categoryGrid) {
        // Lines go only between clusters, starting from the second one: at its left edge for
        // columns, and for bars at its bottom edge, the top of the cluster below.
        for (std::size_t k = 1; k < L.clusters.size(); ++k) {
            const QRectF& s = L.clusters[k].span;
            if (columns) {
                const double x = std::round(s.left());
                p.drawLine(QPointF(x, L.plot.top()), QPointF(x, L.plot.bottom()));
            } else {
                const double y = std::round(s.bottom());
                p.drawLine(QPointF(L.plot.left(), y), QPointF(L.plot.right(), y));
            }
        }
    }

    // Columns: front face in the column's colour, top and side lighter and darker.
    const double d = L.depth;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        const QRectF& r = L.bars[i];
        if (r.isNull()) continue;
        const QColor colour = c.columns[i].colour;
        // The lighter top and the darker right side are parallelograms shifted up and to the right
        // by the depth, drawn before the front face so that it covers their shared edges.
        if (d > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour.lighter(135));
            p.drawPolygon(QPolygonF({r.topLeft(), r.topLeft() + QPointF(d, -d),
                                     r.topRight() + QPointF(d, -d), r.topRight()}));
            p.setBrush(colour.darker(145));
            p.drawPolygon(QPolygonF({r.topRight(), r.topRight() + QPointF(d, -d),
                                     r.bottomRight() + QPointF(d, -d), r.bottomRight()}));
        }
        p.fillRect(r, colour);
        // Only bars at least 8 pixels wide and tall get an outline; on smaller ones it would cover
        // most of the colour.
        if (r.width() >= 8 && r.height() >= 8) {
            p.setPen(QPen(colour.darker(170), 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // Frame and the zero line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(96, 96, 96), 0));
    // Shrunk by one pixel so that the outline lies on the plot's last row and column rather than
    // outside them.
    p.drawRect(L.plot.adjusted(0, 0, -1, -1));
    // The zero line is drawn only when the scale spans both signs; otherwise 0 lies on the frame.
    if (!L.empty && L.low < 0 && L.high > 0) {
        p.setPen(QPen(Qt::black, 0));
        const double z = std::round(valuePos(0));
        if (columns)
            p.drawLine(QPointF(L.plot.left(), z), QPointF(L.plot.right(), z));
        else
            p.drawLine(QPointF(z, L.plot.top()), QPointF(z, L.plot.bottom()));
    }

    // Value labels.
    p.setFont(c.labelFont);
    p.setPen(Qt::black);
    const QFontMetricsF fm(c.labelFont);
    const double lh = fm.height();
    // tickText needs a Scale, rebuilt here from the layout so the labels get the same decimals as
    // when layout measured them.
    const Scale s{L.low, L.high, L.empty, L.ticks};
    for (double t : L.ticks) {
        const QString text = tickText(t, s);
        const double v = valuePos(t);
        if (columns) {
            // Column ticks are right-aligned in the space from the area's left edge to the gap
            // before the plot, centred on their value.
            p.drawText(QRectF(area.left(), v - lh / 2, L.plot.left() - kTickGap - area.left(), lh),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        } else {
            const double w = fm.horizontalAdvance(text) + 2;
            p.drawText(QRectF(v - w / 2, L.plot.bottom() + kTickGap, w, lh), Qt::AlignCenter, text);
        }
    }

    // Marks of the columns, and the cluster captions under them.
    for (std::size_t i = 0; i < L.marks.size(); ++i) {
        if (!L.marks[i].isNull())
            p.drawText(L.marks[i], Qt::AlignHCenter | Qt::AlignTop, c.columns[i].mark);
    }
    // Captions start below the row of marks when there is one.
    const double captionTop = L.plot.bottom() + L.markRow;
    if (c.clusterCaptions) {
        for (const ClusterBox& b : L.clusters) {
            if (b.caption.isEmpty()) continue;
            if (columns && !L.rotatedCaptions) {
                // Upright captions are elided to their cluster's width, rotated ones to the height
                // left under the plot, and bar captions to the room left of the plot.
                const QString text = fm.elidedText(b.caption, Qt::ElideRight, b.span.width());
                p.drawText(QRectF(b.span.left(), captionTop + 2, b.span.width(), lh + 2),
                           Qt::AlignHCenter | Qt::AlignTop, text);
            } else if (columns) {
                const double room = area.bottom() - captionTop - kOuterMargin - 4;
                const QString text = fm.elidedText(b.caption, Qt::ElideRight, room);
                p.save();
                // Rotating by 90 degrees turns the text to read downwards, starting just under the
                // plot and centred on its cluster.
                p.translate(b.span.center().x() + lh / 2 - 1, captionTop + 4);
                p.rotate(90);
                p.drawText(QRectF(0, 0, room, lh), Qt::AlignLeft | Qt::AlignVCenter, text);
                p.restore();
            } else {
                const double room = L.plot.left() - area.left() - kOuterMargin - 4;
                const QString text = fm.elidedText(b.caption, Qt::ElideRight, room);
                p.drawText(QRectF(area.left() + kOuterMargin, b.span.top(), room, b.span.height()),
                           Qt::AlignRight | Qt::AlignVCenter, text);
            }
        }
    }
    p.restore();
}

QImage render(const Chart& c, const QSize& size) {
    // expandedTo keeps the image at least 1 by 1 pixel, so an empty size still yields an image;
    // filling it first gives the background to any pixel outside the painted area.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(c.background);
    QPainter p(&image);
    paint(p, c, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

bool writePng(const QImage& image, const QString& path, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture is encoded in memory first, so an encoding failure returns before the target
    // file is written.
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error) *error = QStringLiteral("cannot encode the picture");
        return false;
    }
    return writePicture(bytes, path, error);
}

bool writePicture(const QByteArray& bytes, const QString& path, QString* error) {
    // The path is converted with QFile::encodeName to the local encoding of file names; a failure
    // result carries the message that is handed back in error.
    const auto failed =
        text::writeWholeFile(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (failed && error) *error = QString::fromStdString(failed->message);
    return !failed;
}

bool savePng(const Chart& c, const QSize& size, const QString& path, QString* error) {
    return writePng(render(c, size), path, error);
}

int columnAt(const Chart& c, const QRectF& area, const QPointF& point) {
    // The first cell containing the point wins. Cells exist for zero-valued columns too, so
    // pointing at an empty slot still names its column, and a layout without a plot has only null
    // cells and gives -1.
    const Layout L = layout(c, area);
    for (std::size_t i = 0; i < L.cells.size(); ++i) {
        if (L.cells[i].contains(point)) return int(i);
    }
    return -1;
}

}  // namespace platform::chart
