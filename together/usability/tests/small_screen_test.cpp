// Every window and dialog of the programs on a 1024x768 screen: it opens within the screen's
// available area, frame included, whether at its design size or at a place kept from a larger
// screen, every button it shows (on every page of its tabs) lies inside the window, cut by
// nothing around it, and its tabs show all their captions.

#include "desktop/testing/small_screen.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <filesystem>
#include <vector>

#include "clinic.h"
#include "korvan/shell/main_frame.h"
#include "program_windows.h"

namespace korvan::usability {
namespace {

using desktop::testing::expectButtonsInView;
using desktop::testing::expectWithinScreen;
using desktop::testing::forEveryPage;

// What a window that kept its place on a 1700x1250 desktop finds on the small one.
constexpr dictionary::settings::WindowPlacement kLargeScreenPlace{false, false, -40,
                                                                  -30,   1700,  1250};

}  // namespace

TEST(SmallScreen, ScreenIs1024x768) {
    app();
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(),
              QRect(QPoint(), desktop::testing::kSmallScreen));
}

TEST(SmallScreen, EveryWindowOpensWithinTheScreenWithItsButtonsInView) {
    for (const bool storedPlace : {false, true}) {
        Clinic clinic;
        for (const WindowRow& row : programWindows()) {
            if (storedPlace && !row.section) continue;
            SCOPED_TRACE(std::string(row.name) +
                         (storedPlace ? ", at a larger screen's place" : ", at its design size"));
            if (storedPlace) {
                ASSERT_TRUE(
                    clinic.scripted.settings.updatePlacement(row.section, kLargeScreenPlace));
            }
            std::unique_ptr<QWidget> window = row.open(clinic);
            ASSERT_TRUE(window);
            window->show();
            settle();
            expectWithinScreen(*window);
            if (auto* frame = qobject_cast<shell::MainFrame*>(window.get())) {
                // A window of the frame lies within the frame's area.
                for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) {
                    EXPECT_TRUE(QRect(QPoint(), frame->mdiArea()->viewport()->size())
                                    .contains(sub->geometry()))
                        << sub->geometry().width() << "x" << sub->geometry().height();
                }
            }
            QStringList shown;
            forEveryPage(*window, [&](const QString& page) {
                expectButtonsInView(*window, page);
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                    if (b->isVisible()) shown << b->objectName();
                }
            });
            for (const char* name : row.keyButtons) {
                EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " never shows";
            }
            clinic.dispose(window);
        }
    }
}

}  // namespace korvan::usability
