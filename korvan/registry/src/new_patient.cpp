#include "korvan/registry/new_patient.h"

#include "korvan/registry/registration_number.h"

namespace korvan::registry {
namespace {

// A failure of the transaction itself names no table; the log is told where it happened.
dict::Error ofPersons(dict::Error e, const char* operation) {
    if (e.table.empty()) {
        e.table = "Persons";
        e.message = "Persons: " + std::string(operation) + ": " + e.message;
    }
    return e;
}

}  // namespace

dict::Result<dict::RowId> storeNewPatient(dict::Session& tables, dict::PersonRecord& record,
                                          const std::optional<NumberRule>& generated,
                                          std::span<const dict::DiagnosisRecord> diagnoses) {
    dict::PersonRecord r = record;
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
    for (dict::DiagnosisRecord d : diagnoses) {
        d.NUMBER = r.NUMBER;
        if (auto stored = tables.diagnoses().insert(d); !stored) return stored.error();
    }
    if (dict::Status st = tx->commit(); !st) return ofPersons(st.error(), "commit registration");
    record = std::move(r);
    return *id;
}

}  // namespace korvan::registry
