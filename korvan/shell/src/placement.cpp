/*
 * Saves and restores a window's geometry and its maximized or minimized state in a named settings
 * section. For a child inside an MDI area, the sub-window frame is what gets placed, so each
 * function first maps the widget through placed. keepPlacement restores the window once, then
 * attaches a PlacementKeeper that saves again when that placed widget receives its close event.
 */
#include "korvan/shell/placement.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <string>

namespace korvan::shell {
namespace {

// The widget whose geometry is the window's place: the MDI sub-window around an MDI child.
QWidget* placed(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

// True when r overlaps the available area of at least one screen, so a place saved on a screen
// that is gone is not restored.
bool visibleOnSomeScreen(const QRect& r) {
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->availableGeometry().intersects(r)) return true;
    }
    return false;
}

class PlacementKeeper final : public QObject {
  public:
    // Parented to the window, so it is deleted with it; the section name is copied.
    PlacementKeeper(QWidget* window, settings::Settings& settings, const char* section)
        : QObject(window), window_(window), settings_(settings), section_(section) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == placed(window_)) {
            savePlacement(window_, settings_, section_.c_str());
        }
        return false;
    }

  private:
    QWidget* window_;
    settings::Settings& settings_;
    std::string section_;
};

}  // namespace

void keepPlacement(QWidget* window, settings::Settings& settings, const char* section) {
    restorePlacement(window, settings, section);
    placed(window)->installEventFilter(new PlacementKeeper(window, settings, section));
}

bool restorePlacement(QWidget* window, const settings::Settings& settings, const char* section) {
    const auto p = settings.fetchPlacement(section);
    if (!p) return false;
    QWidget* w = placed(window);
    QRect r(p->xPos, p->yPos, p->width, p->height);
    if (r.width() <= 0 || r.height() <= 0) return false;
    // A stored 200 x 100 with a minimum of 300 x 50 becomes 300 x 100.
    r.setSize(r.size().expandedTo(w->minimumSize()));
    // Only top-level windows are checked, since a sub-window's geometry is relative to its MDI
    // area.
    if (w->isWindow() && !visibleOnSomeScreen(r)) return false;
    w->setGeometry(r);
    // Maximize wins if both flags were stored.
    if (p->maximize) {
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    } else if (p->minimize) {
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
    return true;
}

void savePlacement(QWidget* window, settings::Settings& settings, const char* section) {
    QWidget* w = placed(window);
    settings::WindowPlacement p;
    p.maximize = w->isMaximized();
    p.minimize = w->isMinimized();
    // For a maximized or minimized top-level window the normal geometry is saved, so a restore
    // gets back its earlier size.
    const QRect r =
        (p.maximize || p.minimize) && w->isWindow() ? w->normalGeometry() : w->geometry();
    p.xPos = r.x();
    p.yPos = r.y();
    p.width = r.width();
    p.height = r.height();
    // An unmoved window leaves the settings file as it was.
    if (settings.fetchPlacement(section) == p) return;
    settings.updatePlacement(section, p);
}

}  // namespace korvan::shell
