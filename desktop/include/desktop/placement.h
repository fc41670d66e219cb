#pragma once
// Window positions kept per procedure in the settings file (section = procedure name). A
// top-level window stores its client geometry in screen pixels; a window inside the frame's
// MDI area stores its sub-window's geometry in the area's pixels.

#include <QMargins>
#include <QTabBar>
#include <QWidget>
#include <cstdint>

#include "dictionary/settings.h"

namespace desktop {

// Restores the window's remembered place, if any; false when the section holds none (the
// window keeps its design size). A place entirely off every screen is not restored. Any other
// place is bounded: a top-level window to the available area of the screen that shows most of
// it (minus its frame), a window in the MDI area to the area as it stands (and a screen's
// size); only a window's minimum size may exceed that.
bool restorePlacement(QWidget* window, const dictionary::settings::Settings& settings,
                      const char* section);

// The rectangle a stored place takes inside `room`: no larger than the room (but at least
// `minimum`) and moved inside it. The stored numbers may be anything a LONG holds.
QRect boundedPlace(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                   const QRect& room, const QSize& minimum);
// Stores the window's place (its normal geometry when maximised or minimised); the file is
// not touched when it already holds that place.
void savePlacement(QWidget* window, dictionary::settings::Settings& settings, const char* section);

// Restores the window's place now and stores it when the window (or the MDI sub-window around
// it) closes; for windows that are not dialogs. The section name is copied.
void keepPlacement(QWidget* window, dictionary::settings::Settings& settings, const char* section);

// The room the window manager's frame takes around a top-level window: what the window system
// tells, or, while it has not told (on X11 until the window is first shown), the frame of
// another window on the screen, else a usual title bar and border.
QMargins frameMargins(const QWidget* window);

// Bounds a top-level window, frame included, to the available area of its screen: no larger
// than the area (but at least its minimum size), and, when the window has a place of its own
// (restored or moved), moved onto the area. A window without one is left where the window
// manager (or Qt, centring a dialog) puts it, which keeps a window that fits inside the area;
// keepOnScreen then moves it onto the area where that placing left part of its frame outside.
// Maximised, minimised and full-screen windows are the window manager's.
void fitToScreen(QWidget* window);
void keepOnScreen(QWidget* window);

// Gives a window's row of tabs half the style's room beside each caption, so that a row of
// long captions still fits a window as wide as a 1024x768 screen (a narrower one scrolls).
void compactTabs(QTabBar* tabs);

}  // namespace desktop
