#include "desktop/placement.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace desktop {
namespace {

// The widget whose geometry is the window's place: the MDI sub-window around an MDI child.
QWidget* placed(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

// A remembered rectangle as stored: any LONG, so sums are taken in 64 bits.
struct Place {
    std::int64_t x, y, width, height;
};

std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// The available area of the screen that shows most of the place; nothing when no screen
// shows any of it.
std::optional<QRect> screenOf(const Place& p) {
    std::optional<QRect> best;
    std::int64_t bestArea = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect a = s->availableGeometry();
        const std::int64_t area =
            overlap(p.x, p.x + p.width, a.left(), std::int64_t(a.left()) + a.width()) *
            overlap(p.y, p.y + p.height, a.top(), std::int64_t(a.top()) + a.height());
        if (area > bestArea) {
            bestArea = area;
            best = a;
        }
    }
    return best;
}

// One side of the place: its length no more than the room (but at least the window's
// minimum), its start moved so that it ends inside the room.
std::pair<int, int> bounded(std::int64_t start, std::int64_t length, int roomStart, int roomLength,
                            int minimum) {
    const std::int64_t fit = std::max(roomLength, minimum);
    length = std::clamp<std::int64_t>(length, std::max(minimum, 1), std::max<std::int64_t>(fit, 1));
    const std::int64_t last =
        std::max<std::int64_t>(roomStart, std::int64_t(roomStart) + roomLength - length);
    start = std::clamp<std::int64_t>(start, roomStart, last);
    return {int(start), int(length)};
}

// The available area of the screen that shows most of the rectangle, else nothing.
std::optional<QRect> screenOf(const QRect& r) {
    return screenOf(Place{r.x(), r.y(), r.width(), r.height()});
}

// What a desktop's title bar and border usually take around a window: the room Qt's own
// dialog placement allows for a frame it does not know yet.
constexpr QMargins kUsualFrame(5, 35, 5, 5);

bool framed(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

class CompactTabStyle final : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

class PlacementKeeper final : public QObject {
  public:
    PlacementKeeper(QWidget* window, dictionary::settings::Settings& settings, const char* section)
        : QObject(window), window_(window), settings_(settings), section_(section) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == placed(window_)) {
            savePlacement(window_, settings_, section_.c_str());
        }
        return false;
    }

  private:
    QWidget* window_;
    dictionary::settings::Settings& settings_;
    std::string section_;
};

}  // namespace

void keepPlacement(QWidget* window, dictionary::settings::Settings& settings, const char* section) {
    restorePlacement(window, settings, section);
    placed(window)->installEventFilter(new PlacementKeeper(window, settings, section));
}

QMargins frameMargins(const QWidget* window) {
    if (!framed(window)) return {};
    if (const QWindow* h = window->windowHandle(); h && !h->frameMargins().isNull()) {
        return h->frameMargins();
    }
    // The window manager draws the same frame around every window it decorates.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !framed(other)) continue;
        if (const QWindow* h = other->windowHandle(); h && !h->frameMargins().isNull()) {
            return h->frameMargins();
        }
    }
    return kUsualFrame;
}

namespace {

// The window bounded to the available area of a screen, frame included: that of the screen
// that shows most of it when `placed`, else that of the window it belongs to (or its own).
void bound(QWidget* window, bool placed) {
    if (!window->isWindow() || window->windowState() != Qt::WindowNoState) return;
    const QRect now = window->geometry();
    const QWidget* anchor =
        placed || !window->parentWidget() ? window : window->parentWidget()->window();
    std::optional<QRect> area = placed ? screenOf(now) : std::nullopt;
    if (!area && anchor->screen()) area = anchor->screen()->availableGeometry();
    if (!area) return;
    const QRect room = area->marginsRemoved(frameMargins(window));
    const QRect fit = boundedPlace(placed ? now.x() : room.x(), placed ? now.y() : room.y(),
                                   now.width(), now.height(), room, window->minimumSize());
    if (placed && fit != now) {
        window->setGeometry(fit);
    } else if (!placed && fit.size() != now.size()) {
        window->resize(fit.size());
    }
}

}  // namespace

void fitToScreen(QWidget* window) {
    bound(window, window->testAttribute(Qt::WA_Moved));
}

void keepOnScreen(QWidget* window) {
    bound(window, true);
}

void compactTabs(QTabBar* tabs) {
    auto* style = new CompactTabStyle;
    style->setParent(tabs);
    tabs->setStyle(style);
}

QRect boundedPlace(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                   const QRect& room, const QSize& minimum) {
    const auto [left, w] = bounded(x, width, room.left(), room.width(), minimum.width());
    const auto [top, h] = bounded(y, height, room.top(), room.height(), minimum.height());
    return QRect(left, top, w, h);
}

bool restorePlacement(QWidget* window, const dictionary::settings::Settings& settings,
                      const char* section) {
    const auto p = settings.fetchPlacement(section);
    if (!p) return false;
    QWidget* w = placed(window);
    const Place place{p->xPos, p->yPos, p->width, p->height};
    if (place.width <= 0 || place.height <= 0) return false;
    // Every place is bounded to what a screen shows, whatever the file holds: a window larger
    // than the screen costs memory for nothing, and one off its edge hides its menus.
    if (w->isWindow()) {
        const auto screen = screenOf(place);
        if (!screen) return false;  // on no screen: the window would be out of reach
        const QMargins frame = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        w->setGeometry(boundedPlace(place.x, place.y, place.width, place.height,
                                    screen->marginsRemoved(frame), w->minimumSize()));
    } else {
        // Inside the frame's area: no larger than a screen nor than the area as it stands
        // (a place kept on a larger screen would hide the window's buttons below the area's
        // edge), and where the area shows it.
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->availableSize() : QSize(1024, 768);
        const QSize shown = w->parentWidget() ? w->parentWidget()->size() : screenSize;
        const QSize most = shown.isEmpty() ? screenSize : screenSize.boundedTo(shown);
        const int width = bounded(0, place.width, 0, most.width(), w->minimumWidth()).second;
        const int height = bounded(0, place.height, 0, most.height(), w->minimumHeight()).second;
        w->setGeometry(
            int(std::clamp<std::int64_t>(place.x, 0, std::max(0, shown.width() - width))),
            int(std::clamp<std::int64_t>(place.y, 0, std::max(0, shown.height() - height))), width,
            height);
    }
    if (p->maximize) {
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    } else if (p->minimize) {
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
    return true;
}

void savePlacement(QWidget* window, dictionary::settings::Settings& settings, const char* section) {
    QWidget* w = placed(window);
    dictionary::settings::WindowPlacement p;
    p.maximize = w->isMaximized();
    p.minimize = w->isMinimized();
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

}  // namespace desktop
