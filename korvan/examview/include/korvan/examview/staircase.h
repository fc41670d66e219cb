#pragma once
// The regulation staircase: ten states of the regulatory systems from the optimal level to the
// breakdown of regulation, grouped into four states, with the examination's step marked and
// pointed at from the state box above it. Drawn in the coordinates of the results window's
// state tab; Qt Gui only.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>

#include "pulvek/groups.h"

namespace korvan::examview {

inline constexpr int kStairX0 = 23;
inline constexpr int kStairY0 = 255;
inline constexpr int kStairWidth = 737;
inline constexpr int kStairHeight = 201;

// The ten state texts (step 1 to 10) and the four group texts with the step each starts at.
extern const std::array<const char*, 10> kStateTexts;
struct StateGroup {
    int firstStep;
    const char* text;
};
extern const std::array<StateGroup, 4> kStateGroups;

// What the examination's result marks on the staircase.
struct StairMark {
    int step = 0;           // 1..10; 0 when the sum of the criteria is past the last step
    int s = 0;              // step - 1 as the band and box heights count it
    bool negative = false;  // the five criteria add up below 0 (blue), else red
    int groupStep = 0;      // first step of the marked step's group (1, 4, 6 or 8); 0 with no mark
    QColor band;            // light green, light yellow or light pink; invalid with no mark
    QString stateText;      // the marked state, shown in the state box; empty with no mark
};
StairMark stairMark(const pulvek::KorvanGroup& g);

// The state box of the tab (its shadow 3 pixels right and down, the state text in it). The
// staircase moves it to x = X0 + 201, 537 wide; its height and top are the tab's.
struct StateBox {
    int top = 190;
    int height = 41;
    QRect rect() const { return {kStairX0 + 201, top, 537, height}; }
};

void paintStaircase(QPainter& painter, const StairMark& mark, const StateBox& box = {});
// The figure on an image whose top-left corner is the tab's point `origin`.
QImage renderStaircase(const StairMark& mark, const QSize& size, const QPoint& origin = {},
                       const StateBox& box = {}, const QColor& background = Qt::white);

}  // namespace korvan::examview
