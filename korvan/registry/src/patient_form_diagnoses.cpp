// The patient form's diagnoses: those of a stored patient are written at once, those of a
// patient being registered wait in the form until he is stored.

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "desktop/desktop.h"
#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/patient_form.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/table_errors.h"
#include "platform/text.h"

namespace korvan::registry {
namespace {

std::string str(const QString& s) {
    return shell::clipped(s).toStdString();
}

}  // namespace

// ---- diagnoses -------------------------------------------------------------------------

std::string PatientForm::currentNumber() const {
    return request() == shell::Request::Insert ? str(text("NUMBER")->text()) : loaded_.NUMBER;
}

// Fills diagnosisSource_ from pending_ while the patient is being registered, or from the
// diagnoses table otherwise. It then reloads the list and reselects the row whose id equals
// select. Add, change and delete all end here.
void PatientForm::reloadDiagnoses(std::optional<dictionary::RowId> select) {
    std::vector<dictionary::Stored<dictionary::DiagnosisRecord>> rows;
    if (request() == shell::Request::Insert) {
        // Sorting a copy leaves pending_ in the order the diagnoses were added. stable_sort keeps
        // that order among equal FIRSTDATE values: two diagnoses with one date stay in the order
        // they were entered.
        rows = pending_;
        // DIAG:KEY1 order within one patient: newest first.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.record.FIRSTDATE > b.record.FIRSTDATE;
        });
    } else if (!platform::text::isBlank(loaded_.NUMBER)) {
        auto stored = tables_.diagnoses().ofPatient(loaded_.NUMBER);
        // On a table error the message is shown and the list is emptied, not left stale.
        if (!stored) {
            messages().inform(this, shell::tableErrorText(stored.error()),
                              desktop::MessageIcon::Exclamation);
        } else {
            rows = std::move(*stored);
        }
    }
    diagnosisSource_.setRecords(std::move(rows));
    diagnosisList_->reload();
    // If no shown row has the id, this code selects nothing.
    if (select) {
        const auto& shown = diagnosisSource_.records();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].id == *select) diagnosisList_->selectRow(int(i));
        }
    }
    // Change and delete are enabled whenever rows exist, even in View. The methods themselves
    // return early in View.
    const bool any = !diagnosisSource_.records().empty();
    button("diagnosisChange")->setEnabled(any);
    button("diagnosisDelete")->setEnabled(any);
}

std::optional<dictionary::Stored<dictionary::DiagnosisRecord>> PatientForm::currentDiagnosis()
    const {
    const int row = diagnosisList_->currentRow();
    const auto& shown = diagnosisSource_.records();
    // currentRow is negative when nothing is selected. The bounds check turns both that and a
    // stale row into nullopt, and callers then do nothing.
    if (row < 0 || std::size_t(row) >= shown.size()) return std::nullopt;
    return shown[std::size_t(row)];
}

void PatientForm::addDiagnosis() {
    if (request() == shell::Request::View) return;
    // The new record starts with the patient's number so that the diagnosis belongs to him.
    dictionary::DiagnosisRecord d;
    d.NUMBER = currentNumber();
    // The store lambdas capture added by reference, so the id chosen inside store reaches
    // reloadDiagnoses below. The form is a local that ends with this method.
    dictionary::RowId added = 0;
    DiagnosisForm::Store store;
    if (request() == shell::Request::Insert) {
        store = [&](const dictionary::DiagnosisRecord& r) {
            // Pending ids come from the form's own counter and are distinct within pending_.
            // Example: with nextPendingId_ at 1 the diagnosis gets 1 and the counter moves to 2.
            added = nextPendingId_++;
            pending_.push_back({added, r});
            return dictionary::Status{};
        };
    } else {
        store = [&](const dictionary::DiagnosisRecord& r) -> dictionary::Status {
            auto id = tables_.diagnoses().insert(r);
            // A failed insert is handed back to the diagnosis form as its Status, and added stays
            // 0.
            if (!id) return id.error();
            added = *id;
            return {};
        };
    }
    DiagnosisForm form(services_, tables_, shell::Request::Insert, d, store, this);
    if (services_.desktop().exec(form)) {
        // Only pending diagnoses make the patient form dirty. For a stored patient the table is
        // already written.
        if (request() == shell::Request::Insert) setDirty(true);
        reloadDiagnoses(added);
    }
}

void PatientForm::changeDiagnosis() {
    if (request() == shell::Request::View) return;
    const auto current = currentDiagnosis();
    if (!current) return;
    const dictionary::RowId id = current->id;
    DiagnosisForm::Store store;
    if (request() == shell::Request::Insert) {
        // id is captured by value: it names the selected diagnosis, pending or stored.
        store = [this, id](const dictionary::DiagnosisRecord& r) {
            for (auto& p : pending_) {
                if (p.id == id) p.record = r;
            }
            return dictionary::Status{};
        };
    } else {
        store = [this, id](const dictionary::DiagnosisRecord& r) {
            return tables_.diagnoses().update(id, r);
        };
    }
    // The form starts from the selected record's current values.
    DiagnosisForm form(services_, tables_, shell::Request::Change, current->record, store, this);
    if (services_.desktop().exec(form)) {
        if (request() == shell::Request::Insert) setDirty(true);
        reloadDiagnoses(id);
    }
}

void PatientForm::deleteDiagnosis() {
    if (request() == shell::Request::View) return;
    const auto current = currentDiagnosis();
    if (!current || !shell::confirmDelete(messages(), this)) return;
    if (request() == shell::Request::Insert) {
        // Pending entries are simply dropped, since none of them are in the table yet.
        std::erase_if(pending_, [&](const auto& p) { return p.id == current->id; });
        setDirty(true);
    } else if (dictionary::Status st = tables_.diagnoses().remove(current->id); !st) {
        messages().inform(this, shell::tableErrorText(st.error()),
                          desktop::MessageIcon::Exclamation);
    }
    // The list is reloaded even after a failed remove, so it shows what the table actually holds.
    reloadDiagnoses();
}

}  // namespace korvan::registry
