#pragma once
// Window positions kept per procedure in the settings file (section = procedure name). A
// top-level window stores its client geometry in screen pixels; a window inside the frame's
// MDI area stores its sub-window's geometry in the area's pixels.

#include <QWidget>

#include "dictionary/settings.h"

namespace korvan::shell {

// Restores the window's remembered place, if any; false when the section holds none (the
// window keeps its design size). A place entirely off every screen is not restored.
bool restorePlacement(QWidget* window, const settings::Settings& settings, const char* section);
// Stores the window's place (its normal geometry when maximised or minimised); the file is
// not touched when it already holds that place.
void savePlacement(QWidget* window, settings::Settings& settings, const char* section);

// Restores the window's place now and stores it when the window (or the MDI sub-window around
// it) closes; for windows that are not dialogs. The section name is copied.
void keepPlacement(QWidget* window, settings::Settings& settings, const char* section);

}  // namespace korvan::shell
