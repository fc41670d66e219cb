#pragma once
// TESTING as the patient registry calls it: with an insert request (the pre-test dialog, then
// the recording window) and with a delete request (the examination goes after the usual
// confirmation, no window opens).

#include <QWidget>

#include "dictionary/records.h"
#include "dictionary/session.h"
#include "korvan/shell/entry_points.h"

namespace korvan::recording {

class Services;

// Completed when an examination was recorded and stored.
shell::Response recordExamination(Services& services, QWidget* parent, dictionary::Session& tables,
                                  const dictionary::Stored<dictionary::PersonRecord>& patient);
// Completed when the examination (with its comment and analysis) was deleted.
shell::Response deleteExamination(Services& services, QWidget* parent, dictionary::Session& tables,
                                  dictionary::RowId examination);

}  // namespace korvan::recording
