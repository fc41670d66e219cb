#pragma once
// The few command icons the platform style does not offer, drawn in its manner, and the mark
// the programs' windows and pictures carry.

#include <QIcon>

class QPainter;
class QRectF;

namespace desktop::icons {

QIcon add();   // a green plus
QIcon edit();  // a pencil
QIcon logo();  // the mark as a window icon

// The mark, a heart with an electrocardiogram trace, drawn into `rect`.
void paintLogo(QPainter& painter, const QRectF& rect);

}  // namespace desktop::icons
