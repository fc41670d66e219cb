#pragma once
// The retrospective module of the program: the search over stored examinations, the chart of one
// index across the examinations found, and the export of their indices. The registry starts the
// chart and the export (each runs the search first) modally over itself; the module keeps the
// ticks of the search, the result and the export file for the run of the program.

#include <QWidget>
#include <string>

#include "dictionary/session.h"
#include "korvan/retro/criteria.h"
#include "korvan/retro/state.h"
#include "korvan/shell/entry_points.h"

namespace korvan::shell {
class Services;
}

namespace korvan::retro {

class Module {
  public:
    explicit Module(shell::Services& services) : services_(services) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    RetroState& state() { return state_; }

    // A calling program asked to work on this patient (request 7): every search from now on
    // opens with him chosen.
    void preselectPatient(std::string registrationNumber);

    // SEARCH_FOR_RETRO: the criteria dialog. True when it closed on a search that found
    // examinations; they are then in state().queue.
    bool search(QWidget* parent, dictionary::Session& tables, const Highlighted& highlighted);
    // SHOW_RETRO: the search, then the chart of the indices of what it found.
    void showDynamics(QWidget* parent, dictionary::Session& tables, const Highlighted& highlighted);
    // SHOW_EXPORT: the search, then the file to write them to, then the file.
    void exportIndices(QWidget* parent, dictionary::Session& tables,
                       const Highlighted& highlighted);

    // The registry's "Динамика" and "Экспорт" open this module's windows.
    void fill(shell::EntryPoints& entries);

  private:
    shell::Services& services_;
    RetroState state_;
};

}  // namespace korvan::retro
