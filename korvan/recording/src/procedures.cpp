#include "korvan/recording/procedures.h"

#include "desktop/desktop.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/registry/table_errors.h"
#include "korvan/shell/form.h"
#include "korvan/shell/session.h"

namespace korvan::recording {

registry::Response recordExamination(Services& services, QWidget* parent, dict::Session& tables,
                                     const dict::Stored<dict::PersonRecord>& patient) {
    {
        LoadParamDialog attributes(services, patient.record, parent);
        if (!services.desktop().exec(attributes)) return registry::Response::Cancelled;
    }
    TestingWindow window(services, tables, patient.record, parent);
    services.desktop().exec(window);
    return window.storedId() ? registry::Response::Completed : registry::Response::Cancelled;
}

registry::Response deleteExamination(Services& services, QWidget* parent, dict::Session& tables,
                                     dict::RowId examination) {
    desktop::Desktop& messages = services.shell().desktop();
    if (!shell::confirmDelete(messages, parent)) return registry::Response::Cancelled;
    if (dict::Status st = tables.inspections().remove(examination); !st) {
        messages.inform(parent, registry::tableErrorText(st.error()),
                        desktop::MessageIcon::Exclamation);
        return registry::Response::Cancelled;
    }
    return registry::Response::Completed;
}

}  // namespace korvan::recording
