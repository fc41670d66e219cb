#pragma once
// The retrospective module's state for one run of the program: the five ticks, the outcome of
// the last search with the examinations it found, and the export file last chosen. One object,
// owned by the program, used on the GUI thread only.

#include <QString>
#include <optional>
#include <string>

#include "korvan/retro/criteria.h"
#include "korvan/retro/result_queue.h"
#include "korvan/retro/search_run.h"

namespace korvan::retro {

struct RetroState {
    SearchTicks ticks;
    // The last search: its criteria as a filter text, whether it ended with examinations found
    // (and the dialog closed itself), what it found, and how it ended.
    std::string filterText;
    bool found = false;
    ResultQueue queue;
    SearchSummary summary;
    // The export file last chosen, offered again by the next export.
    QString exportFile;
    // A calling program's request to search one patient (his registration number).
    std::optional<std::string> requestedPatient;
    // The session the searches read through, kept for the next one.
    SearchTables searchTables;
};

}  // namespace korvan::retro
