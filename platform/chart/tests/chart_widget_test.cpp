// The chart window: double-click with the column index when drill-down is on, tips and
// status texts of the column under the mouse, no context menu, and the picture it shows.

#include "platform/chart_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "platform/testing/qstring_print.h"
#include "test_app.h"

using namespace platform::chart;

namespace {

// Five columns of one colour; the third value is 0, so index 2 is a column with no height, and
// drillDown alone decides whether double clicks are reported.
Chart intervals(bool drillDown) {
    Chart c;
    c.title = "Исходная";
    c.seriesName = "Корванограмма";
    c.drillDown = drillDown;
    const double values[] = {812, 790, 0, 845, 830};
    for (double v : values) c.add(v, QColor(0, 250, 0), "RR - интервал", "RR - интервалы");
    return c;
}

struct Shown {
    // Members are initialised in declaration order, so the application object exists before `w` is
    // constructed.
    bool appReady = (testApp(), true);  // before the widget
    ChartWidget w;
    explicit Shown(Chart c) {
        w.resize(420, 260);
        w.setChart(std::move(c));
        w.show();
        // Delivers the pending show and resize events before any mouse event is simulated.
        QApplication::processEvents();
    }
    // The index is not checked: it must be below the number of columns in the current layout.
    QPoint centreOf(int index) const {
        return w.currentLayout().cells[std::size_t(index)].center().toPoint();
    }
};

}  // namespace

TEST(ChartWidget, DoubleClickReportsTheColumnIndexOnlyWithDrillDown) {
    for (bool drill : {true, false}) {
        SCOPED_TRACE(drill);
        Shown s(intervals(drill));
        QSignalSpy spy(&s.w, &ChartWidget::columnDoubleClicked);
        // The indices are out of order, so each recorded signal shows the clicked column rather
        // than a running count.
        for (int i : {3, 0, 2}) QTest::mouseDClick(&s.w, Qt::LeftButton, {}, s.centreOf(i));
        // Outside every column nothing is reported.
        QTest::mouseDClick(&s.w, Qt::LeftButton, {}, QPoint(2, 2));
        if (drill) {
            // ASSERT stops the test before the indexing below when the count is wrong.
            ASSERT_EQ(spy.count(), 3);
            EXPECT_EQ(spy[0][0].toInt(), 3);
            EXPECT_EQ(spy[1][0].toInt(), 0);
            EXPECT_EQ(spy[2][0].toInt(), 2);  // a zero interval is reached too
        } else {
            EXPECT_EQ(spy.count(), 0);
        }
    }
}

TEST(ChartWidget, TipAndStatusTextOfTheColumnUnderTheMouse) {
    Shown s(intervals(true));
    QSignalSpy status(&s.w, &ChartWidget::statusTextChanged);
    QTest::mouseMove(&s.w, s.centreOf(1));
    QTest::mouseMove(&s.w, QPoint(2, 2));
    // Indexing the first entry needs at least one; the first must name column 1, and the last,
    // after leaving every column, is empty.
    ASSERT_GE(status.count(), 2);
    EXPECT_EQ(status[0][0].toString(), "Корванограмма\nRR - интервал: 790");
    EXPECT_EQ(status.last()[0].toString(), "");

    // Sending the event directly shows the tip without the hover delay.
    QHelpEvent help(QEvent::ToolTip, s.centreOf(3), s.w.mapToGlobal(s.centreOf(3)));
    QApplication::sendEvent(&s.w, &help);
    EXPECT_EQ(QToolTip::text(), "Корванограмма\nRR - интервал: 845");
    QToolTip::hideText();

    // With tips off no tip of another column replaces it.
    Chart quiet = intervals(false);
    quiet.tips = false;
    // Both tips and drill-down are off in the new chart.
    s.w.setChart(quiet);
    QHelpEvent again(QEvent::ToolTip, s.centreOf(1), s.w.mapToGlobal(s.centreOf(1)));
    QApplication::sendEvent(&s.w, &again);
    EXPECT_NE(QToolTip::text(), "Корванограмма\nRR - интервал: 790");
}

TEST(ChartWidget, OffersNoContextMenuAndShowsWhatItRenders) {
    Shown s(intervals(false));
    EXPECT_EQ(s.w.contextMenuPolicy(), Qt::NoContextMenu);
    // Both pictures are converted to one format so that they compare pixel by pixel.
    const QImage shown = s.w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, render(s.w.chart(), s.w.size()).convertToFormat(QImage::Format_ARGB32));
    // The requested size is kept, not the widget's 420×260.
    EXPECT_EQ(s.w.image(QSize(200, 100)).size(), QSize(200, 100));
}
