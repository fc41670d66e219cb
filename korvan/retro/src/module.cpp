/*
 * Runs two retrospective tasks: showing an indicator's dynamics and exporting indices to a file.
 * Both go through one search dialog that fills the module's shared state. Each task clears the
 * queue, searches, acts only when the search left results, and clears the queue again so no
 * results outlive the task. fill hands both tasks to the shell's entry points, whose lambdas
 * capture this module, so the module must outlive them.
 */
#include "korvan/retro/module.h"

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/notices.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::retro {

void Module::preselectPatient(std::string registrationNumber) {
    // Kept in the state for the next search, which uses it to preselect that patient.
    state_.requestedPatient = std::move(registrationNumber);
}

// The preselection carries the number even when no person record is found; the record is filled in
// only when the lookup succeeds. Returns true only if the dialog marked the search as found and
// left entries in the queue.
bool Module::search(QWidget* parent, dictionary::Session& tables, const Highlighted& highlighted) {
    std::optional<Preselection> preselection;
    if (state_.requestedPatient) {
        preselection = Preselection{*state_.requestedPatient, std::nullopt};
        auto found = tables.persons().fetchByNumber(*state_.requestedPatient, false);
        // The outer check drops a failed lookup, the inner one a number that matches no person.
        if (found && *found) preselection->patient = (*found)->record;
    }
    SearchDialog dialog(services_, state_, tables, highlighted, preselection, parent);
    services_.desktop().exec(dialog);
    return state_.found && !state_.queue.empty();
}

void Module::showDynamics(QWidget* parent, dictionary::Session& tables,
                          const Highlighted& highlighted) {
    state_.queue.clear();
    if (search(parent, tables, highlighted)) {
        DynamicsWindow window(services_, state_.queue, parent);
        services_.desktop().exec(window);
    }
    // Cleared on both paths, so entries from a cancelled or empty search do not linger.
    state_.queue.clear();
}

void Module::exportIndices(QWidget* parent, dictionary::Session& tables,
                           const Highlighted& highlighted) {
    state_.queue.clear();
    if (search(parent, tables, highlighted)) {
        // F1 in the file dialog and in the messages of the export opens the export's page.
        const desktop::HelpPageScope help(parent, QStringLiteral("export.html"));
        // It asks before an existing file is replaced, and a name typed without an extension
        // takes the chosen filter's.
        const auto path = services_.desktop().saveFile(
            parent, {QStringLiteral("Выберите результирующий файл"),
                     QStringLiteral("Файлы Excel (*.xls);;Текстовые файлы (*.txt);;Все файлы (*)"),
                     state_.exportFile, /*confirmOverwrite=*/true});
        if (path) {
            // Remembered even if writing fails, so the next export starts from this name.
            state_.exportFile = *path;
            // A written file needs no word; only a file that could not be written is told.
            if (const auto failed = writeExportFile(*path, state_.queue)) {
                services_.desktop().inform(parent, exportFailedText(*path, *failed),
                                           desktop::MessageIcon::Exclamation);
            }
        }
    }
    state_.queue.clear();
}

void Module::fill(shell::EntryPoints& entries) {
    entries.showDynamics = [this](QWidget* parent, dictionary::Session& tables,
                                  const dictionary::PersonRecord& patient,
                                  const dictionary::InspectionRecord& examination) {
        showDynamics(parent, tables, Highlighted{patient, examination});
    };
    entries.exportIndices = [this](QWidget* parent, dictionary::Session& tables,
                                   const dictionary::PersonRecord& patient,
                                   const dictionary::InspectionRecord& examination) {
        exportIndices(parent, tables, Highlighted{patient, examination});
    };
}

}  // namespace korvan::retro
