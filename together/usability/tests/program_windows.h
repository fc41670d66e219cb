#pragma once
// Every window and dialog of the programs, as the usability tests open them on a clinic: the
// main program's frame, registry, forms, recording, results and retrospective windows and
// their dialogs, the report generator's progress, the sibling product's report window, the
// synthesis library's windows and the filter builder's dialogs.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "clinic.h"

namespace korvan::usability {

struct WindowRow {
    const char* name;
    const char* section;  // where the window keeps its place; none: it keeps none
    // Makes the window, not yet shown: a top-level window (the frame for a window inside it).
    // A window the registry opens has it for parent (Clinic::registry()): delete the window
    // before Clinic::closeRegistry().
    std::function<std::unique_ptr<QWidget>(Clinic&)> open;
    std::vector<const char*> keyButtons;  // object names of buttons that must show
};

// The last one deletes the skier's examinations as it goes.
std::vector<WindowRow> programWindows();

}  // namespace korvan::usability
