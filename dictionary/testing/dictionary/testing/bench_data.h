#pragma once
// Large data folders for the benchmarks of the search and of what reads its result. Patients
// and examinations are stored with the data layer's own insert statements and every search
// index filled with varied, plausible values. Each examination's BLOB row holds a one-byte
// placeholder instead of the 781,025 bytes of an analysis: the search never reads the BLOB
// table, so its content cannot change what these benchmarks measure, and 100,000 real BLOBs
// would take 78 GB.

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/result.h"
#include "dictionary/session.h"

namespace dictionary::testing {

struct GeneratedData {
    std::vector<std::string> numbers;  // registration numbers, in insertion order
    std::int64_t examinations = 0;
};

// Adds `patients` patients with `examsPerPatient` examinations each (dates spread over ten
// years, times over the working day), deterministic from `seed`.
Result<GeneratedData> generate(Session& tables, int patients, int examsPerPatient,
                               std::uint32_t seed = 1);

}  // namespace dictionary::testing
