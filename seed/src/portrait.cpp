// Drawn portraits: plain shapes and gradients on a 240 x 300 image, painted without a display
// (QImage needs no application object), encoded as JPEG.

#include "seed/portrait.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <map>
#include <sstream>

namespace seed {

namespace {

using dictionary::Error;
using dictionary::ErrorCode;

// Hair colour names parsePortrait accepts, tried before the hair styles. Drawing looks the stored
// name up with at(), which throws std::out_of_range for any name that is not a key.
const std::map<std::string, QColor>& hairColours() {
    static const std::map<std::string, QColor> m = {
        {"black", QColor(35, 29, 27)},   {"dark", QColor(59, 42, 32)},
        {"brown", QColor(94, 64, 46)},   {"chestnut", QColor(122, 72, 40)},
        {"auburn", QColor(142, 63, 34)}, {"blond", QColor(201, 164, 106)},
        {"grey", QColor(154, 150, 146)}, {"white", QColor(222, 220, 216)},
    };
    return m;
}

// Clothes colours, matched before the garment names in kClothes. No word is in both lists, so one
// value list such as "blue jacket" sets both colour and garment.
const std::map<std::string, QColor>& clothesColours() {
    static const std::map<std::string, QColor> m = {
        {"navy", QColor(45, 62, 94)},     {"blue", QColor(63, 110, 168)},
        {"grey", QColor(107, 112, 119)},  {"black", QColor(42, 42, 46)},
        {"green", QColor(63, 107, 79)},   {"burgundy", QColor(122, 46, 59)},
        {"beige", QColor(200, 179, 148)}, {"white", QColor(232, 232, 230)},
        {"teal", QColor(47, 127, 127)},   {"red", QColor(176, 65, 62)},
        {"brown", QColor(107, 74, 51)},   {"lilac", QColor(141, 123, 176)},
        {"yellow", QColor(214, 176, 70)},
    };
    return m;
}

// Each background is a pair: the top and bottom colours of the vertical gradient that
// drawBackground paints.
const std::map<std::string, std::pair<QColor, QColor>>& backgrounds() {
    static const std::map<std::string, std::pair<QColor, QColor>> m = {
        {"blue", {QColor(214, 224, 236), QColor(160, 180, 204)}},
        {"grey", {QColor(226, 226, 226), QColor(176, 178, 182)}},
        {"green", {QColor(218, 228, 214), QColor(166, 186, 162)}},
        {"beige", {QColor(236, 228, 214), QColor(200, 184, 158)}},
        {"lilac", {QColor(228, 222, 236), QColor(182, 170, 204)}},
    };
    return m;
}

// Iris colours; an eyes item must name exactly one of these.
const std::map<std::string, QColor>& eyeColours() {
    static const std::map<std::string, QColor> m = {
        {"brown", QColor(90, 59, 36)},   {"blue", QColor(79, 127, 168)},
        {"green", QColor(91, 138, 90)},  {"grey", QColor(125, 138, 146)},
        {"hazel", QColor(138, 106, 58)},
    };
    return m;
}

// Hair styles parsePortrait accepts. The drawing functions compare against these same strings, and
// a style with no branch of its own there gets their default shapes.
const char* const kHairStyles[] = {"short", "side", "crew", "curly",    "bald",
                                   "long",  "bob",  "bun",  "ponytail", "pixie"};
// Garments accepted. drawBody has its own branches for shirt and jacket, blouse and sport, and
// handles sweater and tshirt in its last branch.
const char* const kClothes[] = {"shirt", "sweater", "jacket", "sport", "blouse", "tshirt"};

// Skin runs from 1 to 4, lightest first. Values outside that range are clamped, so 0 gives tone 1
// and 7 gives tone 4.
QColor skinColour(int skin) {
    static const QColor tones[] = {QColor(243, 217, 198), QColor(232, 195, 164),
                                   QColor(211, 162, 126), QColor(176, 122, 85)};
    return tones[std::clamp(skin, 1, 4) - 1];
}

// True when word equals one of the C strings in list; each comparison is made as std::string.
bool oneOf(const std::string& word, const auto& list) {
    for (const char* w : list)
        if (word == w) return true;
    return false;
}

// Strips only spaces at both ends; tabs and other whitespace stay.
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// Splits on any whitespace and drops empty pieces: " brown  short " gives two words.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

Error featureError(const std::string& what) {
    return Error{ErrorCode::InvalidValue, {}, {}, "portrait: " + what};
}

// --- drawing ---------------------------------------------------------------------------------

struct Head {
    // The face ellipse's centre and half-widths in image pixels; every feature is placed from
    // these.
    double cx, cy, rx, ry;
    // The eyes sit just above the centre. For a woman's head (cy 128, rx 46, ry 60), eyeY is
    // 125.6, eyeDx 18.4 and mouthY 158.
    double eyeY() const { return cy - ry * 0.04; }
    double eyeDx() const { return rx * 0.4; }
    double mouthY() const { return cy + ry * 0.5; }
};

// A child under 16 gets a lower, rounder head, sex 2 a narrower one, and any other sex value the
// man's head.
Head headOf(const Portrait& p) {
    const bool child = p.ageYears < 16;
    if (child) return {120, 134, 50, 58};
    if (p.sex == 2) return {120, 128, 46, 60};
    return {120, 128, 50, 63};
}

void drawBackground(QPainter& g, const Portrait& p) {
    const auto& [top, bottom] = backgrounds().at(p.background);
    QLinearGradient bg(0, 0, 0, kPortraitHeight);
    bg.setColorAt(0, top);
    bg.setColorAt(1, bottom);
    g.fillRect(QRect(0, 0, kPortraitWidth, kPortraitHeight), bg);
}

// The shoulder and chest outline runs from the bottom-left corner over both shoulders and the neck
// and back down. For an adult man (half 110, head 120, 128, 50, 63), shoulderY is 227 and neckHalf
// 21, so the path starts at x 0 and ends at x 240.
QPainterPath bodyPath(const Portrait& p, const Head& h) {
    const bool child = p.ageYears < 16;
    const double half = child ? 88 : (p.sex == 2 ? 96 : 110);
    const double shoulderY = h.cy + h.ry + (child ? 30 : 36);
    const double neckHalf = h.rx * (p.sex == 2 ? 0.36 : 0.42);
    QPainterPath body;
    body.moveTo(h.cx - half - 10, kPortraitHeight);
    body.cubicTo(h.cx - half - 6, shoulderY + 20, h.cx - half + 14, shoulderY, h.cx - neckHalf - 26,
                 shoulderY - 6);
    body.quadTo(h.cx - neckHalf, shoulderY - 10, h.cx - neckHalf, shoulderY - 14);
    body.lineTo(h.cx + neckHalf, shoulderY - 14);
    body.quadTo(h.cx + neckHalf, shoulderY - 10, h.cx + neckHalf + 26, shoulderY - 6);
    body.cubicTo(h.cx + half - 14, shoulderY, h.cx + half + 6, shoulderY + 20, h.cx + half + 10,
                 kPortraitHeight);
    body.closeSubpath();
    return body;
}

// Hair lying behind the head and body. Only long, bob, bun and ponytail have any; every other
// style returns before the brush is set.
void drawBackHair(QPainter& g, const Portrait& p, const Head& h, const QColor& hair) {
    QPainterPath back;
    if (p.hairStyle == "long" || p.hairStyle == "bob") {
        // Long hair reaches 58 px below the chin, while a bob ends above it, at 0.78 of the
        // half-height below the centre.
        const double bottom = p.hairStyle == "long" ? h.cy + h.ry + 58 : h.cy + h.ry * 0.78;
        const double spread = p.hairStyle == "long" ? 16 : 12;
        back.moveTo(h.cx - h.rx - spread, bottom);
        back.cubicTo(h.cx - h.rx - spread - 4, h.cy, h.cx - h.rx - 8, h.cy - h.ry - 12, h.cx,
                     h.cy - h.ry - 12);
        back.cubicTo(h.cx + h.rx + 8, h.cy - h.ry - 12, h.cx + h.rx + spread + 4, h.cy,
                     h.cx + h.rx + spread, bottom);
        back.quadTo(h.cx, bottom + 10, h.cx - h.rx - spread, bottom);
    } else if (p.hairStyle == "bun") {
        back.addEllipse(QPointF(h.cx, h.cy - h.ry - 8), 23, 19);
    } else if (p.hairStyle == "ponytail") {
        back.moveTo(h.cx + h.rx * 0.4, h.cy - h.ry * 0.6);
        back.cubicTo(h.cx + h.rx + 30, h.cy - h.ry * 0.3, h.cx + h.rx + 26, h.cy + h.ry,
                     h.cx + h.rx + 4, h.cy + h.ry + 40);
        back.cubicTo(h.cx + h.rx + 4, h.cy + h.ry, h.cx + h.rx, h.cy, h.cx + h.rx * 0.4,
                     h.cy - h.ry * 0.6);
    } else {
        return;
    }
    QLinearGradient shade(0, h.cy - h.ry - 30, 0, h.cy + h.ry + 60);
    shade.setColorAt(0, hair.lighter(108));
    shade.setColorAt(1, hair.darker(118));
    g.setPen(Qt::NoPen);
    g.setBrush(shade);
    g.drawPath(back);
}

// shoulderY and neckHalf repeat bodyPath's formulas and must stay in step with them, or the neck,
// collars and necklines drift away from the drawn shoulders.
void drawBody(QPainter& g, const Portrait& p, const Head& h, const QColor& skin) {
    const QColor cloth = clothesColours().at(p.clothesColour);
    const QPainterPath body = bodyPath(p, h);
    const double shoulderY = h.cy + h.ry + (p.ageYears < 16 ? 30 : 36);
    const double neckHalf = h.rx * (p.sex == 2 ? 0.36 : 0.42);

    // The neck, shadowed under the chin.
    QLinearGradient neck(0, h.cy + h.ry * 0.5, 0, shoulderY);
    neck.setColorAt(0, skin.darker(128));
    neck.setColorAt(0.45, skin.darker(108));
    neck.setColorAt(1, skin);
    g.setPen(Qt::NoPen);
    g.setBrush(neck);
    // The neck rectangle runs from halfway down the lower face to past the shoulder line; the body
    // path drawn next covers its lower end, and the face drawn later covers its top.
    g.drawRect(QRectF(h.cx - neckHalf, h.cy + h.ry * 0.5, 2 * neckHalf, shoulderY - h.cy));

    QLinearGradient shade(0, shoulderY - 20, 0, kPortraitHeight);
    shade.setColorAt(0, cloth.lighter(112));
    shade.setColorAt(1, cloth.darker(118));
    g.setBrush(shade);
    g.drawPath(body);

    const double top = shoulderY - 14;
    const QColor line = cloth.darker(140);
    if (p.clothes == "shirt" || p.clothes == "jacket") {
        if (p.clothes == "jacket") {
            // A light shirt in the jacket's opening, and a tie for a man.
            QPainterPath shirt;
            shirt.moveTo(h.cx - neckHalf - 6, top);
            shirt.lineTo(h.cx + neckHalf + 6, top);
            shirt.lineTo(h.cx + 6, kPortraitHeight);
            shirt.lineTo(h.cx - 6, kPortraitHeight);
            shirt.closeSubpath();
            QPainterPath opening;
            opening.moveTo(h.cx - neckHalf - 8, top - 2);
            opening.lineTo(h.cx + neckHalf + 8, top - 2);
            opening.lineTo(h.cx + 2, kPortraitHeight);
            opening.lineTo(h.cx - 2, kPortraitHeight);
            opening.closeSubpath();
            // The light opening is a wedge from the neck to the bottom edge; its two sides are
            // traced again below as lapel lines.
            g.setBrush(QColor(240, 240, 238));
            g.drawPath(opening);
            // Only sex 1 gets the tie and its knot, the small rectangle just under the collar.
            if (p.sex == 1) {
                QPainterPath tie;
                tie.moveTo(h.cx - 7, top + 12);
                tie.lineTo(h.cx + 7, top + 12);
                tie.lineTo(h.cx + 11, top + 60);
                tie.lineTo(h.cx, top + 72);
                tie.lineTo(h.cx - 11, top + 60);
                tie.closeSubpath();
                g.setBrush(QColor(128, 40, 48));
                g.drawPath(tie);
                g.drawRect(QRectF(h.cx - 7, top + 2, 14, 11));
            }
            g.setPen(QPen(line, 1.6));
            g.drawLine(QPointF(h.cx - neckHalf - 8, top - 2), QPointF(h.cx - 2, kPortraitHeight));
            g.drawLine(QPointF(h.cx + neckHalf + 8, top - 2), QPointF(h.cx + 2, kPortraitHeight));
            g.setPen(Qt::NoPen);
        }
        // Collar wings.
        const QColor collar = p.clothes == "jacket" ? QColor(244, 244, 242) : cloth.lighter(118);
        // Collar wings are drawn for both shirt and jacket: white for the jacket, a lighter shade
        // of the cloth for the shirt.
        g.setBrush(collar);
        g.setPen(QPen(collar.darker(125), 1.2));
        QPainterPath left;
        left.moveTo(h.cx - neckHalf - 2, top - 10);
        left.lineTo(h.cx - neckHalf - 18, top + 8);
        left.lineTo(h.cx - 2, top + 22);
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(h.cx + neckHalf + 2, top - 10);
        right.lineTo(h.cx + neckHalf + 18, top + 8);
        right.lineTo(h.cx + 2, top + 22);
        right.closeSubpath();
        g.drawPath(left);
        g.drawPath(right);
        if (p.clothes == "shirt") {
            g.setPen(QPen(line, 1.2));
            g.drawLine(QPointF(h.cx, top + 22), QPointF(h.cx, kPortraitHeight));
            g.setBrush(line);
            // Buttons are placed every 24 px, starting 34 px below the collar line and running
            // down to the image bottom.
            for (int dy = 34; top + dy < kPortraitHeight; dy += 24)
                g.drawEllipse(QPointF(h.cx + 4, top + dy), 1.8, 1.8);
        }
    } else if (p.clothes == "blouse") {
        QPainterPath v;
        v.moveTo(h.cx - neckHalf - 12, top - 2);
        v.lineTo(h.cx + neckHalf + 12, top - 2);
        v.lineTo(h.cx, top + 38);
        v.closeSubpath();
        g.setBrush(skin);
        g.drawPath(v);
        g.setPen(QPen(QColor(214, 190, 120), 1.4));
        g.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: this necklace starts at 200 degrees and
        // spans 140, the lower part of the ellipse, and ends in the pendant below it.
        g.drawArc(QRectF(h.cx - neckHalf - 4, top - 24, 2 * neckHalf + 8, 46), 200 * 16, 140 * 16);
        g.setBrush(QColor(214, 190, 120));
        g.drawEllipse(QPointF(h.cx, top + 22), 3, 3.5);
    } else if (p.clothes == "sport") {
        // A collar band, with a light zip line down the middle.
        g.setBrush(cloth.darker(112));
        g.drawRoundedRect(QRectF(h.cx - neckHalf - 6, top - 10, 2 * neckHalf + 12, 18), 6, 6);
        g.setPen(QPen(QColor(220, 220, 220), 2));
        g.drawLine(QPointF(h.cx, top - 8), QPointF(h.cx, kPortraitHeight));
    } else {
        // Sweater or T-shirt: a round neckline with its band.
        g.setBrush(skin);
        // The neckline is an ellipse of skin over the cloth, deeper for a T-shirt (16) than for a
        // sweater (11). Its band is a thick darker arc for a sweater and a thin line otherwise.
        g.drawEllipse(QPointF(h.cx, top - 2), neckHalf + 4, p.clothes == "tshirt" ? 16 : 11);
        g.setPen(QPen(p.clothes == "sweater" ? cloth.darker(125) : line,
                      p.clothes == "sweater" ? 5 : 2));
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRectF(h.cx - neckHalf - 6, top - 15, 2 * neckHalf + 12,
                         p.clothes == "tshirt" ? 34 : 28),
                  180 * 16, 180 * 16);
    }
    // Left without a pen so the next drawing step starts with no outline.
    g.setPen(Qt::NoPen);
}

void drawHead(QPainter& g, const Portrait& p, const Head& h, const QColor& skin) {
    // Ears, then the face over them.
    g.setPen(QPen(skin.darker(118), 1.2));
    g.setBrush(skin.darker(104));
    g.drawEllipse(QPointF(h.cx - h.rx + 1, h.cy + 4), 8, 14);
    g.drawEllipse(QPointF(h.cx + h.rx - 1, h.cy + 4), 8, 14);
    // Light falls from the upper left: the gradient's centre is 8 px left of and 12 px above the
    // head centre.
    QRadialGradient face(QPointF(h.cx - 8, h.cy - 12), h.ry * 1.25);
    face.setColorAt(0, skin.lighter(106));
    face.setColorAt(0.7, skin);
    face.setColorAt(1, skin.darker(112));
    g.setPen(Qt::NoPen);
    g.setBrush(face);
    // A face narrowing to the chin.
    QPainterPath outline;
    // The top curve's control points lie 1.34 half-heights above the centre, which gives a domed
    // forehead; the two lower curves meet at the chin, cy + ry.
    outline.moveTo(h.cx - h.rx, h.cy);
    outline.cubicTo(h.cx - h.rx, h.cy - h.ry * 1.34, h.cx + h.rx, h.cy - h.ry * 1.34, h.cx + h.rx,
                    h.cy);
    outline.cubicTo(h.cx + h.rx, h.cy + h.ry * 0.62, h.cx + h.rx * 0.5, h.cy + h.ry, h.cx,
                    h.cy + h.ry);
    outline.cubicTo(h.cx - h.rx * 0.5, h.cy + h.ry, h.cx - h.rx, h.cy + h.ry * 0.62, h.cx - h.rx,
                    h.cy);
    g.drawPath(outline);

    // Blush is drawn for women and for children of either sex, as soft radial spots fading to
    // transparent.
    if (p.sex == 2 || p.ageYears < 16) {
        for (const double side : {-1.0, 1.0}) {
            QRadialGradient blush(QPointF(h.cx + side * h.rx * 0.55, h.cy + h.ry * 0.25), 14);
            blush.setColorAt(0, QColor(226, 120, 120, 60));
            blush.setColorAt(1, QColor(226, 120, 120, 0));
            g.setBrush(blush);
            g.drawEllipse(QPointF(h.cx + side * h.rx * 0.55, h.cy + h.ry * 0.25), 14, 14);
        }
    }
}

void drawFace(QPainter& g, const Portrait& p, const Head& h, const QColor& skin,
              const QColor& hair) {
    // at() throws for an eye name that is not a key; parsePortrait only stores listed names.
    const QColor iris = eyeColours().at(p.eyes);
    // Grey or white hair gets a fixed grey-brown brow, blond a much darker shade of the hair, and
    // any other colour a slightly darker one.
    const QColor brow = (p.hairColour == "grey" || p.hairColour == "white") ? QColor(110, 104, 98)
                        : p.hairColour == "blond"                           ? hair.darker(135)
                                                                            : hair.darker(110);
    const QColor shade = skin.darker(132);
    // Each eye is built back to front: white, iris, pupil, highlight, then the lid arc; side
    // mirrors the placement left and right.
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye(h.cx + side * h.eyeDx(), h.eyeY());
        g.setPen(QPen(shade, 1));
        g.setBrush(QColor(250, 250, 248));
        g.drawEllipse(eye, 8.5, 4.6);
        g.setPen(Qt::NoPen);
        g.setBrush(iris);
        g.drawEllipse(eye, 4.2, 4.2);
        g.setBrush(QColor(20, 20, 20));
        g.drawEllipse(eye, 2, 2);
        g.setBrush(QColor(255, 255, 255, 220));
        g.drawEllipse(eye + QPointF(1.3, -1.3), 1, 1);
        g.setPen(QPen(shade.darker(120), 1.6, Qt::SolidLine, Qt::RoundCap));
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRectF(eye.x() - 9, eye.y() - 5.5, 18, 10), 20 * 16, 140 * 16);
        // The eyebrow.
        g.setPen(QPen(brow, p.sex == 2 ? 2.4 : 3.4, Qt::SolidLine, Qt::RoundCap));
        QPainterPath b;
        // side mirrors the brow as well, so each brow starts next to the nose and ends past the
        // outer corner of the eye.
        b.moveTo(eye.x() - side * 10, eye.y() - 10);
        b.quadTo(eye.x() + side * 1, eye.y() - 16, eye.x() + side * 11, eye.y() - 11);
        g.drawPath(b);
        // From age 55 a faint line appears under each eye; from 60 the forehead lines and mouth
        // folds below are added.
        if (p.ageYears >= 55) {
            g.setPen(QPen(QColor(shade.red(), shade.green(), shade.blue(), 110), 1));
            g.drawArc(QRectF(eye.x() - 8, eye.y() + 1, 16, 8), 200 * 16, 140 * 16);
        }
    }
    // Nose and mouth.
    g.setPen(QPen(shade, 1.6, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(h.cx - 2, h.eyeY() + 6);
    nose.quadTo(h.cx - 7, h.cy + h.ry * 0.24, h.cx - 6, h.cy + h.ry * 0.3);
    nose.quadTo(h.cx, h.cy + h.ry * 0.36, h.cx + 6, h.cy + h.ry * 0.3);
    g.drawPath(nose);
    const double my = h.mouthY();
    // Sex 2 gets filled lips with a darker parting line; everyone else gets a single curved line.
    if (p.sex == 2) {
        QPainterPath lips;
        lips.moveTo(h.cx - 12, my);
        lips.quadTo(h.cx - 5, my - 5, h.cx, my - 2.5);
        lips.quadTo(h.cx + 5, my - 5, h.cx + 12, my);
        lips.quadTo(h.cx, my + 8, h.cx - 12, my);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(188, 96, 100));
        g.drawPath(lips);
        g.setPen(QPen(QColor(140, 66, 70), 1));
        g.drawLine(QPointF(h.cx - 11, my), QPointF(h.cx + 11, my));
    } else {
        g.setPen(QPen(QColor(150, 92, 84), 2.2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath mouth;
        mouth.moveTo(h.cx - 12, my - 1);
        mouth.quadTo(h.cx, my + 4, h.cx + 12, my - 1);
        g.drawPath(mouth);
    }
    if (p.ageYears >= 60) {
        // Lines of the years: the forehead and the folds beside the mouth.
        g.setPen(QPen(QColor(shade.red(), shade.green(), shade.blue(), 120), 1.1));
        g.setBrush(Qt::NoBrush);
        for (int k = 0; k < 2; ++k)
            g.drawArc(QRectF(h.cx - 22, h.eyeY() - 34 - 6 * k, 44, 16), 30 * 16, 120 * 16);
        for (const double side : {-1.0, 1.0}) {
            QPainterPath fold;
            fold.moveTo(h.cx + side * 10, h.cy + h.ry * 0.3);
            fold.quadTo(h.cx + side * 18, h.cy + h.ry * 0.42, h.cx + side * 16, my + 8);
            g.drawPath(fold);
        }
    }
}

void drawFacialHair(QPainter& g, const Portrait& p, const Head& h, const QColor& hair) {
    // Nothing is drawn unless a beard or a moustache is set, and a beard always brings the
    // moustache with it.
    if (!p.beard && !p.moustache) return;
    const double my = h.mouthY();
    g.setPen(Qt::NoPen);
    if (p.beard) {
        QPainterPath beard;
        const double top = h.cy + h.ry * 0.1;
        beard.moveTo(h.cx - h.rx, top);
        beard.cubicTo(h.cx - h.rx, h.cy + h.ry * 0.8, h.cx - h.rx * 0.55, h.cy + h.ry + 10, h.cx,
                      h.cy + h.ry + 10);
        beard.cubicTo(h.cx + h.rx * 0.55, h.cy + h.ry + 10, h.cx + h.rx, h.cy + h.ry * 0.8,
                      h.cx + h.rx, top);
        beard.lineTo(h.cx + h.rx - 5, top);
        // The inner edge curves back up to just below the mouth, so the beard wraps the chin and
        // leaves the upper cheeks bare; the mouth ellipse is then cut out of it.
        beard.cubicTo(h.cx + h.rx - 8, h.cy + h.ry * 0.55, h.cx + 22, my + 2, h.cx, my + 4);
        beard.cubicTo(h.cx - 22, my + 2, h.cx - h.rx + 8, h.cy + h.ry * 0.55, h.cx - h.rx + 5, top);
        beard.closeSubpath();
        QPainterPath mouthGap;
        mouthGap.addEllipse(QPointF(h.cx, my + 1), 13, 5);
        // Slightly translucent (alpha 235), so the skin shading shows faintly through.
        g.setBrush(QColor(hair.red(), hair.green(), hair.blue(), 235));
        g.drawPath(beard.subtracted(mouthGap));
    }
    // The moustache (a beard has one too).
    QPainterPath m;
    m.moveTo(h.cx, my - 7);
    m.cubicTo(h.cx + 10, my - 12, h.cx + 18, my - 6, h.cx + 17, my + 1);
    m.cubicTo(h.cx + 10, my - 4, h.cx + 4, my - 4, h.cx, my - 3);
    m.cubicTo(h.cx - 4, my - 4, h.cx - 10, my - 4, h.cx - 17, my + 1);
    m.cubicTo(h.cx - 18, my - 6, h.cx - 10, my - 12, h.cx, my - 7);
    g.setBrush(hair.darker(108));
    g.drawPath(m);
}

// Drawn after the face and facial hair so it covers the top of the forehead. The cap goes up one
// side of the head, over the crown and down the other, and its lower edge depends on the style.
void drawFrontHair(QPainter& g, const Portrait& p, const Head& h, const QColor& hair) {
    const double cx = h.cx, cy = h.cy, rx = h.rx, ry = h.ry;
    QPainterPath cap;
    const std::string& s = p.hairStyle;
    if (s == "bald") {
        // What is left: above and behind the ears.
        for (const double side : {-1.0, 1.0}) {
            QPainterPath fringe;
            fringe.moveTo(cx + side * (rx + 3), cy + 10);
            fringe.cubicTo(cx + side * (rx + 6), cy - ry * 0.3, cx + side * (rx - 4),
                           cy - ry * 0.62, cx + side * (rx - 18), cy - ry * 0.7);
            fringe.cubicTo(cx + side * (rx - 10), cy - ry * 0.45, cx + side * (rx - 3),
                           cy - ry * 0.2, cx + side * (rx - 2), cy + 8);
            fringe.closeSubpath();
            cap.addPath(fringe);
        }
    } else {
        // Close styles sit tight to the skull (lift 3) with a higher hairline, curly stands
        // highest (12), and the rest get 8. For a man's head with ry 63, a crew cut's hairline is
        // at 128 - 39.06 = 88.94.
        const bool close = s == "crew" || s == "bun" || s == "ponytail";
        const double lift = close ? 3 : (s == "curly" ? 12 : 8);
        const double hairline = cy - ry * (close ? 0.62 : 0.56);
        // Long and bob hair comes down the sides to 0.7 of the half-height below the centre; other
        // styles stop near the temples.
        const double sideDown = (s == "long" || s == "bob") ? cy + ry * 0.7 : cy - ry * 0.08;
        const double temple = cy - ry * 0.08;
        cap.moveTo(cx - rx - 4, sideDown);
        cap.lineTo(cx - rx - 4, temple);
        cap.cubicTo(cx - rx - 8, cy - ry * 1.2 - lift, cx + rx + 8, cy - ry * 1.2 - lift,
                    cx + rx + 4, temple);
        cap.lineTo(cx + rx + 4, sideDown);
        if (s == "long" || s == "bob") {
            // Framing the face down to the cheeks, parted in the middle.
            cap.cubicTo(cx + rx - 2, cy - ry * 0.2, cx + rx * 0.6, hairline - 4, cx + 2,
                        hairline - 6);
            cap.lineTo(cx - 2, hairline - 6);
            cap.cubicTo(cx - rx * 0.6, hairline - 4, cx - rx + 2, cy - ry * 0.2, cx - rx - 4,
                        sideDown);
        } else if (s == "side" || s == "pixie") {
            // Parted on the left, swept across the forehead.
            cap.cubicTo(cx + rx - 2, cy - ry * 0.3, cx + rx * 0.5, hairline + 6, cx + rx * 0.1,
                        hairline + (s == "pixie" ? 12 : 4));
            cap.cubicTo(cx - rx * 0.2, hairline - 2, cx - rx * 0.3, hairline - 10, cx - rx * 0.38,
                        hairline - 12);
            cap.cubicTo(cx - rx * 0.7, hairline - 6, cx - rx, cy - ry * 0.4, cx - rx - 4, sideDown);
        } else {
            cap.cubicTo(cx + rx - 2, cy - ry * 0.3, cx + rx * 0.7, hairline, cx, hairline);
            cap.cubicTo(cx - rx * 0.7, hairline, cx - rx + 2, cy - ry * 0.3, cx - rx - 4, sideDown);
        }
        cap.closeSubpath();
        if (s == "curly") {
            // The curls are eight circles along the crown, at 200, 220 and so on up to 340
            // degrees, on an ellipse a little wider than the head. Because y grows downward, these
            // angles all lie on the upper half.
            for (int a = 200; a <= 340; a += 20) {
                const double t = a * M_PI / 180;
                cap.addEllipse(
                    QPointF(cx + (rx + 2) * std::cos(t), cy - 6 + (ry + 8) * std::sin(t)), 13, 12);
            }
            // WindingFill makes the overlapping curls and the cap fill as one area; under
            // QPainterPath's default odd-even rule the overlaps would be left as holes.
            cap.setFillRule(Qt::WindingFill);
        }
    }
    QLinearGradient shine(0, cy - ry - 12, 0, cy);
    shine.setColorAt(0, hair.lighter(118));
    shine.setColorAt(1, hair.darker(108));
    g.setPen(Qt::NoPen);
    g.setBrush(shine);
    g.drawPath(cap);
}

// The frames are centred 1 px below the eyes, with arms out to the face edge and a bridge arc
// between them.
void drawGlasses(QPainter& g, const Portrait& p, const Head& h) {
    if (!p.glasses) return;
    g.setPen(QPen(QColor(44, 44, 48), 2.2));
    g.setBrush(QColor(255, 255, 255, 30));
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye(h.cx + side * h.eyeDx(), h.eyeY() + 1);
        g.drawRoundedRect(QRectF(eye.x() - 15, eye.y() - 10, 30, 21), 7, 7);
        g.drawLine(QPointF(eye.x() + side * 15, eye.y() - 4),
                   QPointF(h.cx + side * (h.rx - 1), h.eyeY() - 2));
    }
    g.setBrush(Qt::NoBrush);
    g.drawArc(QRectF(h.cx - 6, h.eyeY() - 6, 12, 8), 20 * 16, 140 * 16);
}

}  // namespace

// Parses a comma-separated feature list such as "hair=grey bun, glasses" into a Portrait with
// hairColour grey, hairStyle bun and glasses on. Items without '=' are flags; keyed items take one
// or more whitespace-separated words, and the first unknown key or value is returned as an error.
dictionary::Result<Portrait> parsePortrait(const std::string& text, int sex, int ageYears) {
    Portrait p;
    p.sex = sex;
    p.ageYears = ageYears;
    // The defaults depend on sex: long hair and a blouse for sex 2, short hair and a shirt
    // otherwise.
    p.hairStyle = sex == 2 ? "long" : "short";
    p.clothes = sex == 2 ? "blouse" : "shirt";
    std::size_t start = 0;
    // The test start <= size lets the item after the last comma be read, and setting start to size
    // + 1 ends the loop. "a,,b" and a trailing comma give empty items, which are skipped.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string key = trim(item.substr(0, eq));
        const std::vector<std::string> values =
            eq == std::string::npos ? std::vector<std::string>{} : words(item.substr(eq + 1));
        if (eq == std::string::npos) {
            if (key == "glasses") {
                p.glasses = true;
            } else if (key == "beard") {
                p.beard = true;
            } else if (key == "moustache") {
                p.moustache = true;
            } else {
                return featureError("unknown feature \"" + key + "\"");
            }
            continue;
        }
        // "hair=" is an error. A flag name given a value, such as "glasses=yes", falls through to
        // the unknown-feature error below.
        if (values.empty()) return featureError("\"" + key + "\" without a value");
        for (const std::string& v : values) {
            bool known = true;
            // hair and clothes take several words, each setting either a colour or a style. A
            // later word of the same kind wins, so "hair=brown black" leaves black.
            if (key == "hair") {
                if (hairColours().count(v)) {
                    p.hairColour = v;
                } else if (oneOf(v, kHairStyles)) {
                    p.hairStyle = v;
                } else {
                    known = false;
                }
            } else if (key == "clothes") {
                if (clothesColours().count(v)) {
                    p.clothesColour = v;
                } else if (oneOf(v, kClothes)) {
                    p.clothes = v;
                } else {
                    known = false;
                }
            } else if (key == "skin" && values.size() == 1 && v.size() == 1 && v[0] >= '1' &&
                       v[0] <= '4') {
                p.skin = v[0] - '0';
            } else if (key == "eyes" && values.size() == 1 && eyeColours().count(v)) {
                p.eyes = v;
            } else if (key == "background" && values.size() == 1 && backgrounds().count(v)) {
                p.background = v;
            } else if (key == "skin" || key == "eyes" || key == "background") {
                // Reached by a skin, eyes or background value that failed its test above, such as
                // "skin=5", or by two words, as in "skin=1 2".
                known = false;
            } else {
                return featureError("unknown feature \"" + key + "\"");
            }
            if (!known) return featureError("\"" + v + "\" is not a value of \"" + key + "\"");
        }
    }
    return p;
}

// Paints the portrait on a kPortraitWidth by kPortraitHeight RGB image, then encodes it as JPEG at
// quality 90; an empty vector means saving failed.
std::vector<std::uint8_t> portraitJpeg(const Portrait& portrait) {
    QImage image(kPortraitWidth, kPortraitHeight, QImage::Format_RGB32);
    {
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        const Head head = headOf(portrait);
        const QColor skin = skinColour(portrait.skin);
        const QColor hair = hairColours().at(portrait.hairColour);
        drawBackground(g, portrait);
        // Order matters: the back hair goes before the body and head so they cover it, the front
        // hair after the face so it lies over the forehead, and the glasses last, over everything.
        drawBackHair(g, portrait, head, hair);
        drawBody(g, portrait, head, skin);
        drawHead(g, portrait, head, skin);
        drawFace(g, portrait, head, skin, hair);
        drawFacialHair(g, portrait, head, hair);
        drawFrontHair(g, portrait, head, hair);
        drawGlasses(g, portrait, head);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 90)) return {};
    return {bytes.begin(), bytes.end()};
}

}  // namespace seed
