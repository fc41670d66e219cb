/*
 * Provides the shared application and the expectation helpers for the small-screen checks.
 * smallScreenApplication creates the application once on the offscreen platform, configured from a
 * screen file, and installs the same Russian texts and window habits that the programs install.
 * After a window is shown with showActiveSettled, the checks report through gtest's non-fatal
 * failures. forEveryPage reruns a check on each page of the outermost tab widgets.
 */
#include "desktop/testing/small_screen.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "desktop/translations.h"
#include "desktop/window_habits.h"
#include "platform/testing/application.h"

namespace desktop::testing {
namespace {

// Maps the widget's top-left into the window's coordinates, so rects of a widget and its ancestors
// can be compared directly.
QRect inWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint()), w->size());
}

// What a desktop leaves of the screen for a window's content: a 32-pixel panel, and a usual
// title bar and border (the offscreen platform has neither).
constexpr QSize kDesktopRoom(1024 - 10, 768 - 32 - 40);

}  // namespace

QApplication& smallScreenApplication(const char* name) {
    // A function-local static runs this once; later calls return the same application, whatever
    // name they pass.
    static QApplication& application = [name]() -> QApplication& {
        // The platform variable is set before the application is built, which overrides any value
        // from the runner's environment.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVAN_SMALL_SCREEN_FILE);
        QApplication& a = platform::testing::application(name);
        // As every program starts.
        installRussianTexts(a);
        installWindowHabits(a);
        return a;
    }();
    return application;
}

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void showActiveSettled(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the window did not become active";
    settle();
}

void expectWithinScreen(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    // The least size is the larger of the explicit minimum and the hint in each dimension. It must
    // fit 1014x696.
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    EXPECT_TRUE(least.width() <= kDesktopRoom.width() && least.height() <= kDesktopRoom.height())
        << "the window cannot become smaller than " << least.width() << "x" << least.height();
}

void expectButtonsInView(QWidget& window, const QString& where) {
    // Tab rects are in the bar's own coordinates, so each must lie inside the bar's rect at the
    // origin; a caption pushed past the bar's edge fails.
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
        // Every ancestor is checked, not only the parent, since a parent may fit its own parent
        // while the button sticks out of an outer one.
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

void forEveryPage(QWidget& window, const std::function<void(const QString&)>& check) {
    check(QStringLiteral("as opened"));
    // Only tab widgets with no other tab widget between them and the window are stepped through.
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
        // Leaves each tab widget on its first page, not on the page it had before.
        tabs->setCurrentIndex(0);
    }
}

QChar mnemonicOf(const QString& text) {
    const QKeySequence k = QKeySequence::mnemonic(text);
    if (k.isEmpty()) return {};
    // The key of the first combination carries no Alt, so "&Save" and "&save" both give 'S'.
    return QChar(char32_t(k[0].key())).toUpper();
}

std::multimap<QChar, QString> mnemonics(QWidget& window) {
    std::multimap<QChar, QString> out;
    const auto add = [&out](const QString& text, const QString& where) {
        if (const QChar c = mnemonicOf(text); !c.isNull())
            out.emplace(c, where + " \"" + text + "\"");
    };
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        add(b->text(), QStringLiteral("button ") + b->objectName());
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        // A label counts only with a buddy, the widget its mnemonic moves focus to.
        if (l->buddy()) add(l->text(), QStringLiteral("label"));
    }
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) add(g->title(), QStringLiteral("box"));
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) add(bar->tabText(i), QStringLiteral("tab"));
    }
    for (QMenuBar* menus : window.findChildren<QMenuBar*>()) {
        for (QAction* a : menus->actions()) add(a->text(), QStringLiteral("menu"));
    }
    return out;
}

void expectMnemonicsApart(QWidget& window) {
    const auto found = mnemonics(window);
    // Stepping by upper_bound visits each letter once, so a letter taken by three carriers gives
    // one failure listing all three.
    for (auto it = found.begin(); it != found.end(); it = found.upper_bound(it->first)) {
        if (found.count(it->first) < 2) continue;
        QStringList carriers;
        for (auto [k, v] = found.equal_range(it->first); k != v; ++k) carriers << k->second;
        ADD_FAILURE() << "Alt+" << QString(it->first).toStdString() << ": "
                      << carriers.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace desktop::testing
