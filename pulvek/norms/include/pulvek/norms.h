#pragma once
// Age and sex norms of the indices, the five regulation criteria and the conclusion.

#include <cstdint>

#include "pulvek/groups.h"

namespace pulvek {

// Norm of the RR interval in seconds times 0.9, and norm heart beats per breath, for an age
// in whole years and a sex (1 male, 2 female); age and sex are clamped as the norms require
// (age to 0..75, a sex other than 1 or 2 as 1).
double normaRR(std::uint8_t sex, std::int32_t age);
double normaFD(std::uint8_t sex, std::int32_t age);

struct NormaInputs {
    std::uint8_t sex = 1;
    std::int32_t ageYears = 0;
    std::int32_t testingTimeMs = 0;  // KGT:TESTINGTIME
    double moS = 0;                  // KGT:MO, s
    double skoMs = 0;                // KGT:SKO, ms
    std::uint8_t standartByte = 0;   // band and norm convention
};

// The norm group for one patient and one stored result.
NormaGroup computeNorma(const NormaInputs& in);

// The five regulation criteria (KGT:NSR) and KGT:CV from the indices as the analysis has
// them at that point (MATO, SKO, VR in s, SO as a fraction). sex and age are clamped in place.
void computeParsCriteria(KorvanGroup& g, std::uint8_t& sex, std::int32_t& age);

// KGT:PARS and the conclusion KGT:ZAKL from the criteria.
void computeConclusion(KorvanGroup& g);

}  // namespace pulvek
