// Window places kept in the settings file: a place stored and restored, the file untouched when
// the window did not move, and wild places from the file bounded to the screen.

#include "desktop/placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "desktop/testing/files.h"
#include "desktop/testing/window_fixture.h"
#include "dictionary/settings.h"

using namespace desktop;
using namespace desktop::testing;

namespace {

// app() comes first so that a primary screen exists. Available geometry leaves out the areas the
// window system reserves.
QRect available() {
    app();
    return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

TEST(WindowPlacement, RoundTripAndNoRewriteWhenUnmoved) {
    WindowFixture f;
    {
        QWidget w;
        w.setGeometry(120, 80, 400, 300);
        // A normal window writes six keys in this order, with Maximize set to "No".
        savePlacement(&w, f.settings, "UpdateTempFile");
    }
    EXPECT_EQ(
        iniKeys(f.ini(), "UpdateTempFile"),
        (std::vector<std::string>{"Maximize", "Minimize", "XPos", "YPos", "Width", "Height"}));
    EXPECT_EQ(iniValue(f.ini(), "UpdateTempFile", "Maximize"), "No");
    QWidget again;
    ASSERT_TRUE(restorePlacement(&again, f.settings, "UpdateTempFile"));
    EXPECT_EQ(again.geometry(), QRect(120, 80, 400, 300));
    // Saving a window that did not move rewrites nothing, so the file stays byte for byte the
    // same.
    const std::string bytes = readBytes(f.ini());
    savePlacement(&again, f.settings, "UpdateTempFile");
    EXPECT_EQ(readBytes(f.ini()), bytes);

    QWidget none;
    // With no section in the file, restore returns false and leaves the widget alone.
    EXPECT_FALSE(restorePlacement(&none, f.settings, "Calendar"));
    // A place on no screen is not taken (the window would be out of reach).
    writeBytes(f.ini(), "[Calendar]\nXPos=90000\nYPos=90000\nWidth=200\nHeight=100\n");
    // A new Settings object is needed to read the bytes just written over the file.
    dictionary::settings::Settings reread(f.ini());
    EXPECT_FALSE(restorePlacement(&none, reread, "Calendar"));
}

TEST(FaultWindowPlaces, EveryRestoredPlaceIsBoundedToTheScreen) {
    const QRect a = available();
    // right and bottom are one past the last pixel (left plus width), not QRect::right().
    const int right = a.left() + a.width(), bottom = a.top() + a.height();
    // A case that expects design means that nothing was restored.
    const QRect design(40, 30, 300, 200);
    struct Case {
        const char* what;
        std::string place;
        QSize minimum;
        QRect expected;  // the design place when nothing is restored
    };
    // For a window over the right edge, x = right-100 with width 400 moves to right-400. Height
    // 5100 at top-5000 is cut to the screen's height at the top. A minimum width of a.width()+50
    // beats the screen's width. A height of 2147483647 near the bottom becomes a.height() at
    // a.top().
    const std::vector<Case> cases = {
        {"inside the screen: as stored",
         placeText(a.left() + 10, a.top() + 20, 400, 300),
         {},
         QRect(a.left() + 10, a.top() + 20, 400, 300)},
        {"100000 wide and high: the screen", placeText(0, 0, 100000, 100000), {}, a},
        {"2147483647 across and 100000 wide: on no screen, not taken",
         placeText(2147483647, 10, 100000, 300),
         {},
         design},
        {"LONG extremes: on no screen",
         placeText(-2147483648LL, -2147483648LL, 2147483647, 2147483647),
         {},
         design},
        {"over the right edge: moved in",
         placeText(right - 100, a.top() + 10, 400, 300),
         {},
         QRect(right - 400, a.top() + 10, 400, 300)},
        {"menus above the top edge: moved down",
         placeText(a.left(), a.top() - 5000, 400, 5100),
         {},
         QRect(a.left(), a.top(), 400, a.height())},
        {"left and above, partly shown",
         placeText(a.left() - 200, a.top() - 100, 500, 400),
         {},
         QRect(a.left(), a.top(), 500, 400)},
        {"a minimum larger than the screen is kept", placeText(a.left(), a.top(), 100000, 100),
         QSize(a.width() + 50, 10), QRect(a.left(), a.top(), a.width() + 50, 100)},
        {"no size: not taken", placeText(10, 10, 0, 300), {}, design},
        {"overflowing to below the bottom",
         placeText(a.left() + 5, bottom - 10, 200, 2147483647),
         {},
         QRect(a.left() + 5, a.top(), 200, a.height())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        writeBytes(f.ini(), "[Calendar]\n" + c.place);
        dictionary::settings::Settings settings(f.ini());
        QWidget w;
        w.setMinimumSize(c.minimum);
        w.setGeometry(design);
        // The expected return is true exactly when the expected place differs from design.
        EXPECT_EQ(restorePlacement(&w, settings, "Calendar"), c.expected != design);
        EXPECT_EQ(w.geometry(), c.expected);
    }
}
