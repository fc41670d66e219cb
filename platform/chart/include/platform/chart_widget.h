#pragma once
// The chart as a window: paints the chart (chart.h) over its whole area, shows a column's tip
// under the mouse, tells the hovered column's status text, and reports a double-click on a
// column when the chart's drill-down is on. It has no context menu.

#include <QWidget>

#include "platform/chart.h"

namespace platform::chart {

class ChartWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // Replaces what the chart shows and repaints it.
    void setChart(Chart chart);
    const Chart& chart() const { return chart_; }

    // Where things land at the widget's present size.
    Layout currentLayout() const;
    // The column under a point of the widget, or -1.
    int columnAt(const QPoint& point) const;
    // The chart at the widget's size, or at another size, as an image.
    QImage image() const;
    QImage image(const QSize& size) const;

    QSize sizeHint() const override { return {400, 260}; }

  signals:
    // A double-click on a column (index into Chart::columns), with drill-down on.
    void columnDoubleClicked(int index);
    // The status text of the column under the mouse; empty when it leaves the columns.
    void statusTextChanged(const QString& text);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void setHovered(int index);
    Chart chart_;
    int hovered_ = -1;
};

}  // namespace platform::chart
