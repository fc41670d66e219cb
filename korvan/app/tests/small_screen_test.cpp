// Every window and dialog of the programs on a 1024x768 screen: it opens within the screen's
// available area, frame included, whether at its design size or at a place kept from a larger
// screen, every button it shows (on every page of its tabs) lies inside the window, cut by
// nothing around it, and its tabs show all their captions.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <vector>

#include "clinic.h"
#include "korvan/shell/main_frame.h"
#include "program_windows.h"

namespace korvan::usability {
namespace {

QRect inWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint()), w->size());
}

// Every button shown lies within each widget around it up to the window, and every row of tabs
// shows all its captions whole.
void expectButtonsInView(QWidget& window, const QString& where) {
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        for (int i = 0; i < bar->count(); ++i) {
            EXPECT_TRUE(QRect(QPoint(), bar->size()).contains(bar->tabRect(i)))
                << where.toStdString() << ": tab \"" << bar->tabText(i).toStdString()
                << "\" is not in view";
        }
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        const QRect r = inWindow(b, &window);
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
            EXPECT_TRUE(inWindow(p, &window).contains(r))
                << where.toStdString() << ": button " << b->objectName().toStdString() << " \""
                << b->text().toStdString() << "\" at " << r.x() << "," << r.y() << " " << r.width()
                << "x" << r.height() << " is cut by " << p->metaObject()->className() << " "
                << p->objectName().toStdString();
            if (p == &window) break;
        }
    }
}

// What a desktop leaves of the screen for a window's content: a 32-pixel panel, and a usual
// title bar and border (the offscreen platform has neither).
constexpr QSize kDesktopRoom(1024 - 10, 768 - 32 - 40);

void expectWithinScreen(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    EXPECT_TRUE(least.width() <= kDesktopRoom.width() && least.height() <= kDesktopRoom.height())
        << "the window cannot become smaller than " << least.width() << "x" << least.height();
}

// The outermost tab widgets' pages, each shown in turn, and the window as it opened.
void forEveryPage(QWidget& window, const std::function<void(const QString&)>& check) {
    check(QStringLiteral("as opened"));
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        bool inner = false;
        for (QWidget* p = tabs->parentWidget(); p && p != &window; p = p->parentWidget()) {
            inner |= qobject_cast<QTabWidget*>(p) != nullptr;
        }
        if (inner) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle();
            check(tabs->tabText(i));
        }
        tabs->setCurrentIndex(0);
    }
}

// What a window that kept its place on a 1700x1250 desktop finds on the small one.
constexpr settings::WindowPlacement kLargeScreenPlace{false, false, -40, -30, 1700, 1250};

}  // namespace

TEST(SmallScreen, ScreenIs1024x768) {
    app();
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(), kScreen));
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
