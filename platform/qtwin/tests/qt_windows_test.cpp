#include "platform/qt_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

using namespace platform;

namespace {
QApplication& app() {
    static int argc = 1;
    static char name[] = "qtwin_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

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
    EXPECT_TRUE(ws.postMessage(h, kWmUser + 7, 0, 845));
    EXPECT_FALSE(ws.postMessage(h + 1, kWmUser + 7, 0, 1));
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
    const auto rs = ws.windowRect(hs), rp = ws.windowRect(hp);
    ASSERT_TRUE(rs && rp);
    EXPECT_EQ(rp->left - rs->left, 10);
    EXPECT_EQ(rp->width(), 100);

    DrawingContext* dc = ws.getDC(hs);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->pixel(50, 30), rgb(0, 0, 0));
    dc->select(dc->createSolidPen(rgb(0, 255, 0)));
    dc->moveTo(20, 20);
    dc->lineTo(40, 20);
    EXPECT_EQ(surface.toQImage().pixel(30, 20), qRgb(0, 255, 0));
    ws.releaseDC(hs, dc);
    EXPECT_EQ(ws.getDC(hp), nullptr);  // only surfaces have contexts
}

TEST(QtTimerService, TimersFireAndCanBeKilledFromTheirOwnProcedure) {
    app();
    QtTimerService timers;
    int fired = 0;
    TimerId id = 0;
    id = timers.start(5, [&] {
        if (++fired == 3) timers.kill(id);
    });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired, 3);
}
