#pragma once
// The windows the registry opens that belong to later parts of the program: the recording
// window (TESTING), the results window (VIEWREZULT), the index dynamics (SHOW_RETRO) and the
// export of indices (SHOW_EXPORT). The program fills in those that exist; the registry's
// button for an empty entry stays disabled. Each runs modally over the registry, on the
// registry's own table session.

#include <QWidget>
#include <functional>

#include "dictionary/records.h"
#include "dictionary/session.h"

namespace korvan::shell {

// What a called window reports back.
enum class Response { Completed, Cancelled };

struct EntryPoints {
    // TESTING with an insert request: records a new examination of the patient.
    std::function<Response(QWidget* parent, dictionary::Session& tables,
                           const dictionary::Stored<dictionary::PersonRecord>& patient)>
        recordExamination;
    // TESTING with a delete request: deletes one examination after the usual confirmation,
    // without opening a window. Without it the registry deletes the examination itself.
    std::function<Response(QWidget* parent, dictionary::Session& tables,
                           dictionary::RowId examination)>
        deleteExamination;
    // VIEWREZULT with a change request: the results window of one of the patient's
    // examinations.
    std::function<Response(QWidget* parent, dictionary::Session& tables,
                           const dictionary::Stored<dictionary::PersonRecord>& patient,
                           dictionary::RowId examination)>
        viewExamination;
    // SHOW_RETRO: the retrospective search and the chart of one index over time. Both it and
    // SHOW_EXPORT get the highlighted patient and examination (blank records when there is
    // none), from which the search takes its defaults.
    std::function<void(QWidget* parent, dictionary::Session& tables,
                       const dictionary::PersonRecord& patient,
                       const dictionary::InspectionRecord& examination)>
        showDynamics;
    // SHOW_EXPORT: the export of indices to a tab-separated file.
    std::function<void(QWidget* parent, dictionary::Session& tables,
                       const dictionary::PersonRecord& patient,
                       const dictionary::InspectionRecord& examination)>
        exportIndices;
};

}  // namespace korvan::shell
