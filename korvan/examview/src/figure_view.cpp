/*
 * Holds one stored paint routine and runs it on a white background, either on the widget or into
 * an image. showScatter and showStaircase each replace the routine and call update(), and clear
 * drops it. The scatter routine keeps a shared copy of the group and rebuilds the figure for
 * whatever size the widget has when it is painted.
 */
#include "korvan/examview/figure_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace korvan::examview {

FigureView::FigureView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rect white before drawing, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FigureView::showScatter(const pulvek::KorvanGroup& group, ScatterKind kind) {
    auto copy = std::make_shared<const pulvek::KorvanGroup>(group);
    paint_ = [copy, kind](QPainter& p, const QSize& size) {
        paintScatter(p, scatterFigure(*copy, kind, size));
    };
    update();
}

void FigureView::showStaircase(const pulvek::KorvanGroup& group, const StateBox& box,
                               const QPoint& origin) {
    showStaircase(stairMark(group), box, origin);
}

void FigureView::showStaircase(const StairMark& mark, const StateBox& box, const QPoint& origin) {
    paint_ = [mark, box, origin](QPainter& p, const QSize&) {
        p.translate(-origin);
        paintStaircase(p, mark, box);
    };
    update();
}

void FigureView::clear() {
    paint_ = nullptr;
    update();
}

QImage FigureView::image() const {
    // A zero-sized widget still yields a valid 1x1 image, and the routine is given the real size.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    if (paint_) paint_(p, size());
    return image;
}

void FigureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (paint_) paint_(p, size());
}

}  // namespace korvan::examview
