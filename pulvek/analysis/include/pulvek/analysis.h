#pragma once
// The heart-rate-variability analysis run once at the end of a recorded test.

#include <cstdint>

#include "pulvek/groups.h"

namespace pulvek {

struct AnalysisParams {
    std::uint8_t standartByte = 0;  // band convention: 0 or other
    std::uint8_t sex = 1;           // patient's sex (1 or 2); clamped by the criteria
    std::int32_t ageYears = 0;      // patient's age in whole years; clamped by the criteria
};

// Classifies the raw series KGT:RR[1..N_RR] and writes every analysis field of the result
// group and the spectral peaks. Needs N_RR > 20 and every analysis field zero on entry.
void analyzeRecord(KorvanGroup& g, ExtremumGroup& peaks, AnalysisParams& params);

}  // namespace pulvek
