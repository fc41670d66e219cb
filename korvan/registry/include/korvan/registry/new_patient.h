#pragma once
// Storing a new patient. Several workstations register patients on one data folder, so the
// running number and the registration number made from it are drawn when the patient is
// stored, inside the transaction that stores him: the number a form showed when it opened may
// have been taken by another workstation meanwhile, and two forms that showed the same number
// both save, each under its own.

#include <cstdint>
#include <optional>
#include <span>

#include "dictionary/session.h"

namespace korvan::registry {

// How a generated registration number is made: this day's year and the "Платный" mark.
struct NumberRule {
    std::int32_t today = 0;
    bool paid = true;
};

// Stores the patient and the diagnoses entered with him in one transaction (waiting up to the
// lock-recovery time for another workstation's write). With a rule, the running number is the
// table's highest plus one at that moment and the registration number is made from it; without
// one, the number typed into the record is kept and only the running number is drawn. The
// diagnoses take the number the patient is stored under. On success `record` holds the stored
// running and registration numbers; on failure nothing is stored.
dictionary::Result<dictionary::RowId> storeNewPatient(
    dictionary::Session& tables, dictionary::PersonRecord& record,
    const std::optional<NumberRule>& generated,
    std::span<const dictionary::DiagnosisRecord> diagnoses = {});

}  // namespace korvan::registry
