#include "korvan/registry/new_patient.h"

#include "korvan/registry/registration_number.h"

namespace korvan::registry {
namespace {

// A failure of the transaction itself names no table; the log is told where it happened.
dictionary::Error ofPersons(dictionary::Error e, const char* operation) {
    if (e.table.empty()) {
        e.table = "Persons";
        e.message = "Persons: " + std::string(operation) + ": " + e.message;
    }
    return e;
}

}  // namespace

dictionary::Result<dictionary::RowId> storeNewPatient(
    dictionary::Session& tables, dictionary::PersonRecord& record,
    const std::optional<NumberRule>& generated,
    std::span<const dictionary::DiagnosisRecord> diagnoses) {
    dictionary::PersonRecord r = record;
    // An immediate transaction: no other writer runs between drawing the number and storing.
    auto tx = tables.begin();
    if (!tx) return ofPersons(tx.error(), "begin registration");
    r.AN = 0;  // drawn by the insert inside this transaction
    if (generated) {
        auto next = tables.persons().nextAutoNumber();
        if (!next) return next.error();
        r.AN = *next;
        r.NUMBER = createNumber(r.AN, generated->today, generated->paid);
    }
    auto id = tables.persons().insert(r);
    if (!id) return id.error();
    for (dictionary::DiagnosisRecord d : diagnoses) {
        d.NUMBER = r.NUMBER;
        if (auto stored = tables.diagnoses().insert(d); !stored) return stored.error();
    }
    if (dictionary::Status st = tx->commit(); !st)
        return ofPersons(st.error(), "commit registration");
    record = std::move(r);
    return *id;
}

}  // namespace korvan::registry
