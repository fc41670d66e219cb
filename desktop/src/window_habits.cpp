#include "desktop/window_habits.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "desktop/placement.h"

namespace desktop {
namespace {

const char* const kHabitsName = "korvanWindowHabits";

// A window of the window manager's (not a menu, a tool tip or a pop-up list).
bool ownFrame(const QWidget* w) {
    return w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// A tab widget, or a tab bar of its own (not the one inside a tab widget).
QTabBar* tabsOf(QWidget* w) {
    if (auto* t = qobject_cast<QTabWidget*>(w)) return t->tabBar();
    auto* bar = qobject_cast<QTabBar*>(w);
    if (bar && !qobject_cast<QTabWidget*>(bar->parentWidget())) return bar;
    return nullptr;
}

bool isTabs(QWidget* w) {
    const QTabBar* bar = tabsOf(w);
    return bar && w->isVisible() && bar->count() > 1;
}

// The tabs Ctrl+Tab switches in the window of `from`: the outermost around it, else the
// window's first shown ones that no other tabs hold.
QWidget* tabsFor(QWidget* from) {
    QWidget* window = habitWindow(from);
    QWidget* outermost = nullptr;
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (isTabs(w)) outermost = w;
        if (w == window) break;
    }
    if (outermost) return outermost;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isTabs(w) || habitWindow(w) != window) continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            inner |= isTabs(p);
        }
        if (!inner) return w;
    }
    return nullptr;
}

// The next (or previous) tab that can be shown, round the end.
void stepTabs(QWidget* tabs, bool backward) {
    QTabBar* bar = tabsOf(tabs);
    const int count = bar->count();
    for (int k = 1; k < count; ++k) {
        const int i = ((bar->currentIndex() + (backward ? -k : k)) % count + count) % count;
        if (!bar->isTabEnabled(i) || !bar->isTabVisible(i)) continue;
        if (auto* t = qobject_cast<QTabWidget*>(tabs)) {
            t->setCurrentIndex(i);
        } else {
            bar->setCurrentIndex(i);
        }
        break;
    }
    // As Qt's own tab widget: the keyboard is not left nowhere.
    if (!QApplication::focusWidget()) bar->setFocus(Qt::TabFocusReason);
}

// The window's close button: named "close" in any case, shown and enabled.
QPushButton* closeButtonOf(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->objectName().compare(QLatin1String("close"), Qt::CaseInsensitive) == 0 &&
            b->isVisible() && b->isEnabled() && habitWindow(b) == window) {
            return b;
        }
    }
    return nullptr;
}

// A dialog whose default button Enter presses wherever the focus is.
bool enterPressesDefault(const QPushButton* button) {
    const auto* dialog = qobject_cast<const QDialog*>(button->window());
    if (!dialog) return false;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isVisible()) return true;
    }
    return false;
}

class WindowHabits final : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && ownFrame(w) && !event->spontaneous()) {
            fitToScreen(w);
            // Qt centres a dialog over its window once this event is through, allowing for
            // the frame on one side only.
            if (qobject_cast<QDialog*>(w) && !w->testAttribute(Qt::WA_Moved)) {
                QTimer::singleShot(0, w, [w] { keepOnScreen(w); });
            }
            // Ahead of the application filters that windows install (the frame's MDI area
            // takes Ctrl+Tab for its own windows from every window the area is an ancestor
            // of, dialogs opened from the registry included): the last installed goes first.
            QTimer::singleShot(0, this, [this] { qApp->installEventFilter(this); });
        } else if (event->type() == QEvent::KeyPress) {
            return keyPressed(w, *static_cast<QKeyEvent*>(event));
        }
        return false;
    }

  private:
    static bool keyPressed(QWidget* w, const QKeyEvent& key) {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        switch (key.key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                if ((mods & ~Qt::ShiftModifier) != Qt::ControlModifier) return false;
                QWidget* tabs =
                    tabsFor(QApplication::focusWidget() ? QApplication::focusWidget() : w);
                if (!tabs) return false;
                stepTabs(tabs, key.key() == Qt::Key_Backtab || mods & Qt::ShiftModifier);
                return true;
            }
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                auto* button = qobject_cast<QPushButton*>(w);
                if (mods != Qt::NoModifier || !button || button->autoDefault() ||
                    !button->isEnabled() || enterPressesDefault(button)) {
                    return false;
                }
                button->click();
                return true;
            }
            case Qt::Key_Escape: {
                // Only once the widgets inside the window have let the key go.
                if (mods != Qt::NoModifier || habitWindow(w) != w) return false;
                QPushButton* close = closeButtonOf(w);
                if (!close) return false;
                close->click();
                return true;
            }
            default:
                // Alt with a letter (or any key that types) which a mnemonic of the window
                // took never gets here: Qt runs shortcuts before the key press. Any other
                // reaches the focused field, which would type it.
                return altTypes(key);
        }
    }

    static bool altTypes(const QKeyEvent& key) {
        // AltGr, which types on many keyboards, comes as Ctrl+Alt where it is not a key of its
        // own.
        const Qt::KeyboardModifiers mods = key.modifiers();
        if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier)) return false;
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
};

}  // namespace

QWidget* habitWindow(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
    }
    return widget;
}

void installWindowHabits(QApplication& application) {
    if (application.findChild<QObject*>(QLatin1String(kHabitsName), Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* habits = new WindowHabits(&application);
    habits->setObjectName(QLatin1String(kHabitsName));
    application.installEventFilter(habits);
}

}  // namespace desktop
