/*
 * Exercises the Qt window layer on one shared application: posted messages arriving as events,
 * drawing through a context into a surface and its panels, paints that copy only changed areas yet
 * match the whole image, an expose that leaves a drawn area to a later paint, and a timer killed
 * from its own procedure. firstDifference compares what a paint shows with the image, and
 * PaintRecorder collects the region of each paint.
 */
#include "platform/qt_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>

#include "platform/testing/application.h"

using namespace platform;

namespace {
// Every test calls this first so the QApplication exists before any widget is made.
QApplication& app() {
    return platform::testing::application("qtwin_tests");
}

// Records the number and lParam of each WindowMessageEvent and consumes it; other events go on to
// QWidget.
class Receiver : public QWidget {
  public:
    std::vector<std::pair<std::uint32_t, std::intptr_t>> got;

  protected:
    bool event(QEvent* e) override {
        if (auto* m = dynamic_cast<WindowMessageEvent*>(e)) {
            got.emplace_back(m->message(), m->lParam);
            return true;
        }
        return QWidget::event(e);
    }
};
}  // namespace

TEST(QtWindowSystem, PostedMessagesArriveAsEventsWithTheirNumberAndLParam) {
    app();
    QtWindowSystem ws;
    Receiver r;
    const Handle h = ws.registerWindow(&r);
    // kWmUser + 7 arrives as type 1031 (1024 + 7); h + 1 was never registered, so that post fails
    // and queues nothing.
    EXPECT_TRUE(ws.postMessage(h, kWmUser + 7, 0, 845));
    EXPECT_FALSE(ws.postMessage(h + 1, kWmUser + 7, 0, 1));
    // Posted events are delivered only here.
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0].first, 1031u);
    EXPECT_EQ(r.got[0].second, 845);
}

TEST(QtWindowSystem, DrawingGoesIntoTheSurfaceOverItsPanels) {
    app();
    QtWindowSystem ws;
    DrawingSurface surface;
    surface.resize(300, 200);
    QWidget* panel = surface.addPanel(QRect(10, 10, 100, 50), QColor(0, 0, 0));
    const Handle hs = ws.registerWindow(&surface);
    const Handle hp = ws.registerWindow(panel);
    // Both rectangles are in screen coordinates, so the panel's offset inside the surface is their
    // difference.
    const auto rs = ws.windowRect(hs), rp = ws.windowRect(hp);
    ASSERT_TRUE(rs && rp);
    EXPECT_EQ(rp->left - rs->left, 10);
    EXPECT_EQ(rp->width(), 100);

    DrawingContext* dc = ws.getDC(hs);
    ASSERT_NE(dc, nullptr);
    // (50, 30) lies in the panel's fill, Rect{10, 10, 110, 60}.
    EXPECT_EQ(dc->pixel(50, 30), rgb(0, 0, 0));
    dc->select(dc->createSolidPen(rgb(0, 255, 0)));
    dc->moveTo(20, 20);
    dc->lineTo(40, 20);
    // toQImage reads the image directly, so the line shows without any paint.
    EXPECT_EQ(surface.toQImage().pixel(30, 20), qRgb(0, 255, 0));
    ws.releaseDC(hs, dc);
    EXPECT_EQ(ws.getDC(hp), nullptr);  // only surfaces have contexts
}

namespace {
// The first pixel where a painted surface differs from its image, as "x,y"; empty when none.
std::string firstDifference(DrawingSurface& surface) {
    // grab renders the widget through paintEvent, so each call is a paint whose result is compared
    // with the image.
    const QImage shown = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage image = surface.toQImage();
    if (shown.size() != image.size()) return "size";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (shown.pixel(x, y) != image.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return {};
}
}  // namespace

TEST(QtWindowSystem, EachPaintShowsTheWholeImageThoughItCopiesOnlyWhatChanged) {
    app();
    QtWindowSystem ws;
    DrawingSurface surface;
    surface.resize(120, 80);
    surface.addPanel(QRect(5, 5, 100, 60), QColor(0, 0, 0));
    const Handle hs = ws.registerWindow(&surface);
    DrawingContext* dc = ws.getDC(hs);
    ASSERT_NE(dc, nullptr);
    // The first paint copies the whole image, since shown_ has no size yet.
    EXPECT_EQ(firstDifference(surface), "");
    // A column, a slanted line and a pixel far apart after the first paint; then a new panel
    // fill that covers part of them.
    dc->select(dc->createSolidPen(rgb(0, 255, 0)));
    dc->moveTo(30, 10);
    dc->lineTo(30, 50);
    dc->moveTo(60, 10);
    dc->lineTo(75, 40);
    dc->setPixel(110, 70, rgb(255, 0, 0));
    // This paint copies only the three drawn areas; the rest of shown_ must still match.
    EXPECT_EQ(firstDifference(surface), "");
    // The panel fill, Rect{5, 5, 105, 65}, covers the column and the line but not the pixel at
    // (110, 70).
    surface.repaintPanels();
    EXPECT_EQ(firstDifference(surface), "");
    EXPECT_EQ(surface.grab().toImage().pixel(30, 20), qRgb(0, 0, 0)) << "the panel wiped it";
    ws.releaseDC(hs, dc);
}

namespace {
// The regions of the paints a widget gets.
class PaintRecorder : public QObject {
  public:
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};
}  // namespace

TEST(QtWindowSystem, APaintCoversWhatWasDrawnAndWhatAnExposeLeftOutFollows) {
    app();
    QtWindowSystem ws;
    DrawingSurface surface;
    surface.resize(200, 100);
    surface.addPanel(QRect(5, 5, 190, 90), QColor(0, 0, 0));
    surface.show();
    const Handle hs = ws.registerWindow(&surface);
    DrawingContext* dc = ws.getDC(hs);
    ASSERT_NE(dc, nullptr);
    // A full first paint, with its queued events, before recording starts, so no changed areas are
    // pending.
    surface.repaint();
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    // The recorder returns false, so paints still reach the surface.
    surface.installEventFilter(&recorder);

    // A column and a pixel far from it: the paint takes in those two and nothing else.
    dc->select(dc->createSolidPen(rgb(0, 255, 0)));
    dc->moveTo(20, 10);
    dc->lineTo(20, 40);
    dc->setPixel(150, 80, rgb(255, 0, 0));
    surface.repaintChanged();
    ASSERT_EQ(recorder.regions.size(), 1u);
    // The column from y 10 to 40 covers rows 10 to 39, 30 pixels.
    EXPECT_EQ(recorder.regions[0], QRegion(20, 10, 1, 30) + QRegion(150, 80, 1, 1));
    EXPECT_EQ(firstDifference(surface), "");

    // Another part exposed while something was drawn elsewhere: that follows in a paint of
    // its own.
    recorder.regions.clear();
    dc->moveTo(60, 10);
    dc->lineTo(60, 40);
    dc->setPixel(170, 20, rgb(255, 0, 0));
    // Synchronous paint of x 50 to 69: it shows column 60 but not (170, 20), which paintEvent
    // queues with update.
    surface.repaint(QRect(50, 0, 20, 50));
    QElapsedTimer waited;
    waited.start();
    // The queued paint comes from the event loop; the wait is bounded at two seconds.
    while (recorder.regions.size() < 2 && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(recorder.regions.size(), 2u);
    EXPECT_EQ(recorder.regions[0], QRegion(50, 0, 20, 50));
    EXPECT_TRUE(recorder.regions[1].contains(QPoint(170, 20)));
    // Column 60 was copied and shown by the expose, so the follow-up covers only the pixel.
    EXPECT_FALSE(recorder.regions[1].contains(QPoint(60, 20)));
    surface.removeEventFilter(&recorder);
    EXPECT_EQ(firstDifference(surface), "");
    ws.releaseDC(hs, dc);
}

TEST(QtTimerService, TimersFireAndCanBeKilledFromTheirOwnProcedure) {
    app();
    QtTimerService timers;
    int fired = 0;
    TimerId id = 0;
    // id is captured by reference and is set before the event loop can fire the timer.
    id = timers.start(5, [&] {
        if (++fired == 3) timers.kill(id);
    });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired, 3);
}
