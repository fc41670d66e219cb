/*
 * Shows a Chart as a Qt widget, handing painting, layout, hit-testing and picture rendering to the
 * chart's free functions, which work from the widget's current rect on each call. Mouse moves and
 * leaving track the hovered column and emit its tip text as status text only when the column
 * changes. Tooltip events show the tip for the column under the pointer. Double-clicks emit the
 * column index when drill-down is on.
 */
#include "platform/chart_widget.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace platform::chart {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, so the hover status would
    // go stale.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Qt no longer clears the background before painting, so chart::paint must cover the whole
    // rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setChart(Chart{});
}

void ChartWidget::setChart(Chart chart) {
    chart_ = std::move(chart);
    // The tip takes the chart's background colour; Qt's tip label follows the style sheet of
    // the widget it is shown for.
    setStyleSheet(QStringLiteral("QToolTip { color: black; background-color: %1; "
                                 "border: 1px solid black; }")
                      .arg(chart_.tipBackground.name()));
    // After a reset, the next move over any column differs from -1 and so emits the new chart's
    // text.
    hovered_ = -1;
    update();
}

Layout ChartWidget::currentLayout() const {
    return chart::layout(chart_, QRectF(rect()));
}

int ChartWidget::columnAt(const QPoint& point) const {
    return chart::columnAt(chart_, QRectF(rect()), QPointF(point));
}

QImage ChartWidget::image() const {
    return chart::render(chart_, size());
}

QImage ChartWidget::image(const QSize& size) const {
    return chart::render(chart_, size);
}

bool ChartWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int index = chart_.tips ? columnAt(help->pos()) : -1;
        if (index >= 0) {
            const Layout L = currentLayout();
            // Passing the cell's rect makes Qt hide the tip once the pointer leaves that column.
            QToolTip::showText(help->globalPos(), tipText(chart_, index), this,
                               L.cells[std::size_t(index)].toAlignedRect());
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        // Returning true keeps QWidget's own tooltip handling out, even when no tip is shown.
        return true;
    }
    return QWidget::event(e);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    chart::paint(p, chart_, QRectF(rect()));
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const int index = columnAt(e->position().toPoint());
    if (chart_.drillDown && index >= 0 && e->button() == Qt::LeftButton) {
        emit columnDoubleClicked(index);
        e->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e) {
    setHovered(columnAt(e->position().toPoint()));
    QWidget::mouseMoveEvent(e);
}

void ChartWidget::leaveEvent(QEvent* e) {
    setHovered(-1);
    QWidget::leaveEvent(e);
}

void ChartWidget::setHovered(int index) {
    // A hover of -1 emits an empty string.
    if (index == hovered_) return;
    hovered_ = index;
    emit statusTextChanged(index >= 0 ? tipText(chart_, index) : QString());
}

}  // namespace platform::chart
