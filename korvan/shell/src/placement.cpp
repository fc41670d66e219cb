#include "korvan/shell/placement.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

namespace korvan::shell {
namespace {

// The widget whose geometry is the window's place: the MDI sub-window around an MDI child.
QWidget* placed(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

bool visibleOnSomeScreen(const QRect& r) {
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->availableGeometry().intersects(r)) return true;
    }
    return false;
}

}  // namespace

bool restorePlacement(QWidget* window, const settings::Settings& settings, const char* section) {
    const auto p = settings.fetchPlacement(section);
    if (!p) return false;
    QWidget* w = placed(window);
    QRect r(p->xPos, p->yPos, p->width, p->height);
    if (r.width() <= 0 || r.height() <= 0) return false;
    r.setSize(r.size().expandedTo(w->minimumSize()));
    if (w->isWindow() && !visibleOnSomeScreen(r)) return false;
    w->setGeometry(r);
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
    const QRect r = (p.maximize || p.minimize) && w->isWindow() ? w->normalGeometry()
                                                                 : w->geometry();
    p.xPos = r.x();
    p.yPos = r.y();
    p.width = r.width();
    p.height = r.height();
    // An unmoved window leaves the settings file as it was.
    if (settings.fetchPlacement(section) == p) return;
    settings.updatePlacement(section, p);
}

}  // namespace korvan::shell
