// The About window on a virtual clock: the fade, the splash closing itself, the click, and the
// start-up option it keeps.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>

#include "desktop/testing/files.h"
#include "korvan/shell/about_window.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;

namespace {

// 255 of the window system's opacity steps.
int opacityOf(const QWidget& w) {
    // Window opacity is a real number from 0 to 1; scaling it by 255 and rounding gives whole
    // steps that compare exactly, so an opacity of 250/255 (about 0.980) reads back as 250.
    return qRound(w.windowOpacity() * 255);
}

// The press goes straight to the widget through sendEvent, so it is handled before the call
// returns and no event loop has to run; (5, 5) is a point just inside the window, mapped to screen
// coordinates for the global position.
void leftClick(QWidget& w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

// Each fade tick is 10 ms of the virtual clock. Fifty ticks take the opacity from 0 to 250, so it
// rises by 5 a tick, and the 51st reaches 255. The 52nd tick starts a 3000 ms hold, and advancing
// 2990 ms more still leaves the hold running. The next 10 ms end it. Another fifty-one ticks bring
// the opacity back down to 0. One tick after that the splash accepts and hides, with no timer left
// running.
TEST(AboutWindow, SplashReachesFullOpacityInFiftyOneTicksHoldsAndClosesItself) {
    ShellFixture f;
    AboutWindow w(f.session, true);
    w.show();
    EXPECT_EQ(opacityOf(w), 0);
    f.timers.advance(50 * 10);
    EXPECT_EQ(opacityOf(w), 250);
    f.timers.advance(10);
    EXPECT_EQ(opacityOf(w), 255);
    EXPECT_TRUE(w.isVisible());
    // The hold: 3 s at full opacity (the 52nd tick starts it).
    f.timers.advance(10 + 2990);
    EXPECT_EQ(opacityOf(w), 255);
    EXPECT_TRUE(w.isVisible());
    f.timers.advance(10);  // the hold ends
    f.timers.advance(10);  // the first step out
    EXPECT_EQ(opacityOf(w), 250);
    f.timers.advance(50 * 10);
    EXPECT_EQ(opacityOf(w), 0);
    EXPECT_TRUE(w.isVisible());
    f.timers.advance(10);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.timers.activeTimers(), 0);
}

// While the menu window is opaque, no timer runs at all. The click starts only the fade out: 51
// ticks from 255 down to 0, and the 52nd closes the window.
TEST(AboutWindow, FromTheMenuItStaysOpaqueUntilClickedThenFadesOut) {
    ShellFixture f;
    AboutWindow w(f.session, false);
    w.show();
    f.timers.advance(60 * 1000);
    EXPECT_EQ(opacityOf(w), 255);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.timers.activeTimers(), 0);
    leftClick(w);
    f.timers.advance(51 * 10);
    EXPECT_EQ(opacityOf(w), 0);
    EXPECT_TRUE(w.isVisible());
    f.timers.advance(10);
    EXPECT_FALSE(w.isVisible());
}

// A click 200 ms into the fade in, about 20 ticks, closes the splash at once and stops its timer.
TEST(AboutWindow, ClickingTheSplashClosesItAtOnce) {
    ShellFixture f;
    AboutWindow w(f.session, true);
    w.show();
    f.timers.advance(200);
    leftClick(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.timers.activeTimers(), 0);
}

// With aboutMode 1 the box starts checked. Unchecking it sets the global to 0 at once, but nothing
// reaches the settings file until the window closes; "<absent>" is how iniValue reports a key that
// is not there.
TEST(AboutWindow, ShowAtStartIsWrittenOnClosingWhateverTheMode) {
    for (const bool splash : {true, false}) {
        SCOPED_TRACE(splash);
        ShellFixture f;
        f.session.globals().options.aboutMode = 1;
        AboutWindow w(f.session, splash);
        EXPECT_TRUE(w.showAtStartBox()->isChecked());
        w.show();
        w.showAtStartBox()->setChecked(false);
        EXPECT_EQ(f.session.globals().options.aboutMode, 0);
        EXPECT_EQ(iniValue(f.ini(), "Config", "AboutMode"), "<absent>");
        w.reject();
        EXPECT_EQ(iniValue(f.ini(), "Config", "AboutMode"), "0");
        // The About window keeps no position.
        EXPECT_TRUE(iniKeys(f.ini(), "About").empty());
    }
}

// The labels are found by object name, which here is their text; the system text must be non-empty
// and at most 50 characters.
TEST(AboutWindow, ShowsTitleVersionAndSystem) {
    ShellFixture f;
    AboutWindow w(f.session, false);
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("«КОРВАН - ТРЕВО»")), nullptr);
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("Версия 01.10.001-USB")), nullptr);
    EXPECT_LE(AboutWindow::systemVersionText().size(), 50);
    EXPECT_FALSE(AboutWindow::systemVersionText().isEmpty());
}

// A width at least the size hint and a height under two font lines mean the text is not wrapped or
// cut.
TEST(AboutWindow, TheDescriptionIsOneLineShownWhole) {
    ShellFixture f;
    AboutWindow w(f.session, false);
    w.show();
    const QString line = QStringLiteral(
        "Анализатор вариабельности сердечного ритма на базе электрокардиографа «Васто-2»");
    auto* description = w.findChild<QWidget*>(line);
    ASSERT_NE(description, nullptr);
    // The line has the room it needs, one line high, inside the window.
    EXPECT_GE(description->width(), description->sizeHint().width());
    EXPECT_LE(description->height(), 2 * description->fontMetrics().height());
    EXPECT_TRUE(w.rect().contains(description->geometry()));
}
