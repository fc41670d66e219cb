/*
 * Draws the regulation-state staircase: ten numbered steps with their state texts, three coloured
 * bands, four group captions, and a pointer from the marked step to a state box the caller places.
 * stairMark derives the marked step, its group, band colour and text from a group's PARS and the
 * sign of its NSR sum. paintStaircase draws everything at fixed coordinates from kStairX0 and
 * kStairY0. renderStaircase paints into an image shifted by an origin. When mark.step is 0, no
 * step, pointer or text is highlighted and the state box is white.
 */
#include "korvan/examview/staircase.h"

#include <QFontMetrics>
#include <cstdint>

#include "korvan/examview/figure_style.h"

namespace korvan::examview {

const std::array<const char*, 10> kStateTexts = {
    "Оптимальный уровень регуляции",
    "Нормальный уровень регуляции",
    "Умеренное функциональное напряжение",
    "Выраженное функциональное напряжение",
    "Резко выраженное функциональное напряжение",
    "Перенапряжение регуляторных механизмов",
    "Резко выраженное перенапряжение регуляторных механизмов",
    "Истощение регуляторных систем",
    "Резко выраженное истощение регуляторных систем",
    "Срыв механизмов регуляции",
};

// The groups cover steps 1-3, 4-5, 6-7 and 8-10; each caption stands at its first step.
const std::array<StateGroup, 4> kStateGroups = {{
    {1, "Состояние нормы"},
    {4, "Состояние функционального напряжения"},
    {6, "Состояние перенапряжения"},
    {8, "Состояние истощения и срыва адаптации"},
}};

namespace {

const QColor kGrey(128, 128, 128);
const QColor kLightGreen(183, 255, 183), kLightYellow(255, 255, 128), kLightPink(255, 223, 223);

// A box control: border inside its w x h pixels, filled.
void box(QPainter& p, const QRect& r, const QColor& border, const QColor& fill,
         int borderWidth = 1) {
    // The border is a full fill and the inner fill overwrites it: a 21x21 box with border width 2
    // leaves a 17x17 fill.
    p.fillRect(r, border);
    p.fillRect(r.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth), fill);
}

// A line control from (x, y) to (x + w, y + h).
void line(QPainter& p, int x, int y, int w, int h, const QColor& colour) {
    p.setPen(QPen(colour, 0));
    p.drawLine(x, y, x + w, y + h);
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The font, made smaller where the text would run past its room (the state texts must stay
// left of the group column whatever face the desktop has).
QFont fitted(const QFont& font, const QString& s, int width) {
    QFont f = font;
    // The font shrinks by 0.5 pt until the text fits or the size reaches 5.5 pt, the smallest it
    // is given.
    for (double pt = f.pointSizeF(); pt > 5.5 && QFontMetrics(f).horizontalAdvance(s) > width;
         pt -= 0.5) {
        f.setPointSizeF(pt - 0.5);
    }
    return f;
}

}  // namespace

StairMark stairMark(const pulvek::KorvanGroup& g) {
    StairMark m;
    // PARS counts from 0; PARS 0 and 1 both mark the first step.
    const std::int64_t s = std::max<std::int64_t>(std::int64_t(g.PARS) - 1, 0);
    std::int64_t sum = 0;
    // NSR entries 1..5 are summed in 64 bits, so no int sum can overflow here.
    for (std::size_t k = 1; k <= 5; ++k) sum += g.NSR[k];
    m.negative = sum < 0;
    // For PARS above 10 only `negative` is set; step stays as constructed, and the figure shows
    // nothing marked.
    if (s > 9) return m;
    m.s = int(s);
    m.step = m.s + 1;
    for (const StateGroup& grp : kStateGroups)
        if (grp.firstStep <= m.step) m.groupStep = grp.firstStep;
    // s 0-2 is green, 3-6 yellow and 7-9 pink.
    m.band = m.s <= 2 ? kLightGreen : m.s <= 6 ? kLightYellow : kLightPink;
    m.stateText = text(kStateTexts[std::size_t(m.step - 1)]);
    return m;
}

void paintStaircase(QPainter& p, const StairMark& mark, const StateBox& stateBox) {
    const int X0 = kStairX0, Y0 = kStairY0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(figureFont());
    const QFontMetrics fm(p.font());

    // The tab's state box and its shadow.
    const QRect b = stateBox.rect();
    p.fillRect(b.translated(3, 3), kGrey);
    box(p, b, Qt::black, mark.step ? mark.band : QColor(Qt::white));

    // Frame and the three bands.
    box(p, QRect(X0, Y0, kStairWidth, kStairHeight), kGrey, Qt::white);
    // Green spans 3 rows (61 px), yellow 4 rows and pink 3. Each box is one pixel taller so
    // neighbouring borders overlap.
    box(p, QRect(X0, Y0, 201, 61), kGrey, kLightGreen);
    box(p, QRect(X0, Y0 + 60, 201, 81), kGrey, kLightYellow);
    box(p, QRect(X0, Y0 + 140, 201, 61), kGrey, kLightPink);

    // The pointer, under the rows and steps.
    const int d = 20 * (mark.step - 1);
    if (mark.step) {
        const int top = Y0 + d;
        const int middle = b.top() + b.height() / 2;
        // The pointer drops from the state box's middle height to the step's top, at the step's
        // horizontal centre (10 px in), then runs across to the box's left edge.
        line(p, X0 + d + 10, middle, 0, top - middle, Qt::black);
        line(p, X0 + d + 10, middle, b.left() - (X0 + d + 10), 0, Qt::black);
        box(p, QRect(X0 + 200, top, 338, 21), Qt::black, mark.band);
        const int groupY = Y0 + 20 * (mark.groupStep - 1) + 4;
        // s 3-6 lies in the two-row groups starting at steps 4 and 6, which get a 41 px box; the
        // three-row groups get 61 px.
        box(p, QRect(X0 + 537, groupY - 4, 200, mark.s >= 3 && mark.s <= 6 ? 41 : 61), Qt::black,
            mark.band);
    }

    for (int k = 1; k <= 9; ++k) {
        // Rows 3, 5 and 7 end a group, so only their lines cross the group column as well.
        line(p, X0, Y0 + 20 * k, k == 3 || k == 5 || k == 7 ? kStairWidth : 537, 0, kGrey);
    }
    line(p, X0 + 537, Y0, 0, kStairHeight, kGrey);

    for (int i = 1; i <= 10; ++i) {
        const int di = 20 * (i - 1);
        const bool marked = i == mark.step;
        const QColor ink = marked ? QColor(Qt::black) : kGrey;
        if (marked) {
            // The marked step gets a 2 px border: red, or blue when the NSR sum is negative.
            box(p, QRect(X0 + di, Y0 + di, 21, 21),
                mark.negative ? QColor(0, 0, 255) : QColor(255, 0, 0), Qt::white, 2);
        } else {
            box(p, QRect(X0 + di, Y0 + di, 21, 21), kGrey, Qt::white);
        }
        p.setPen(ink);
        p.drawText(QRect(X0 + di, Y0 + di + 4, 21, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(i - 1));
        const QString state = text(kStateTexts[std::size_t(i - 1)]);
        // The room runs from x 204 to the group column at 537, less 3 px.
        p.setFont(fitted(figureFont(), state, 537 - 204 - 3));
        p.drawText(QRect(X0 + 204, Y0 + di + 4, 530, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   state);
        // The font is reset for the group captions and the next step's number, which fm measured.
        p.setFont(figureFont());
        for (const StateGroup& grp : kStateGroups) {
            if (grp.firstStep != i) continue;
            p.setPen(mark.groupStep == i ? QColor(Qt::black) : kGrey);
            // The caption wraps within 192 x 30 px and is black only for the marked step's group.
            p.drawText(QRect(X0 + 541, Y0 + di + 4, 192, 30),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(grp.text));
        }
    }

    // The marked state in the state box.
    if (mark.step) {
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        // The state text is bold, centred and wrapped inside the box, inset 4 px at the sides.
        p.drawText(b.adjusted(4, 1, -4, -1), Qt::AlignCenter | Qt::TextWordWrap, mark.stateText);
    }
    p.restore();
}

QImage renderStaircase(const StairMark& mark, const QSize& size, const QPoint& origin,
                       const StateBox& box, const QColor& background) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    // The fixed staircase coordinates are shifted so the image's top-left shows the point
    // `origin`.
    p.translate(-origin);
    paintStaircase(p, mark, box);
    p.end();
    return image;
}

}  // namespace korvan::examview
