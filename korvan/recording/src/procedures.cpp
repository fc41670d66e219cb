/*
 * Two operator procedures, each answering Completed or Cancelled. recordExamination asks for the
 * attributes and then runs the testing window modally. deleteExamination confirms with the
 * operator and then removes the stored row.
 */
#include "korvan/recording/procedures.h"

#include "desktop/desktop.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/shell/form.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::recording {

shell::Response recordExamination(Services& services, QWidget* parent, dictionary::Session& tables,
                                  const dictionary::Stored<dictionary::PersonRecord>& patient) {
    {
        LoadParamDialog attributes(services, patient.record, parent);
        if (!services.desktop().exec(attributes)) return shell::Response::Cancelled;
    }
    TestingWindow window(services, tables, patient.record, parent);
    services.desktop().exec(window);
    // The window's exec result is ignored; only a stored examination counts as Completed.
    return window.storedId() ? shell::Response::Completed : shell::Response::Cancelled;
}

shell::Response deleteExamination(Services& services, QWidget* parent, dictionary::Session& tables,
                                  dictionary::RowId examination) {
    desktop::Desktop& messages = services.shell().desktop();
    if (!shell::confirmDelete(messages, parent)) return shell::Response::Cancelled;
    // On a failed removal the table error is shown and Cancelled is returned, the same answer as a
    // refused confirmation.
    if (dictionary::Status st = tables.inspections().remove(examination); !st) {
        messages.inform(parent, shell::tableErrorText(st.error()),
                        desktop::MessageIcon::Exclamation);
        return shell::Response::Cancelled;
    }
    return shell::Response::Completed;
}

}  // namespace korvan::recording
