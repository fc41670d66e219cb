#pragma once
// Shows one of the results window's figures (the scattergram, the chaosgram, the regulation
// staircase) at the widget's size; the figure is drawn anew from the data at every repaint, so
// switching between the scattergram and the chaosgram and back gives the first one exactly.

#include <QWidget>
#include <functional>
#include <memory>

#include "korvan/examview/scatter.h"
#include "korvan/examview/staircase.h"

namespace korvan::examview {

class FigureView : public QWidget {
    Q_OBJECT
  public:
    explicit FigureView(QWidget* parent = nullptr);

    // The scattergram or chaosgram of a group (copied), in the widget's whole area as the
    // scattergram area.
    void showScatter(const pulvek::KorvanGroup& group, ScatterKind kind);
    // The staircase of a group, the widget's top-left corner standing at the tab's `origin`.
    void showStaircase(const pulvek::KorvanGroup& group, const StateBox& box = {},
                       const QPoint& origin = {});
    // The staircase with that mark (a mark of step 0 marks nothing).
    void showStaircase(const StairMark& mark, const StateBox& box = {}, const QPoint& origin = {});
    void clear();

    // What the widget shows at its present size.
    QImage image() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::function<void(QPainter&, const QSize&)> paint_;
};

}  // namespace korvan::examview
