#pragma once
// Age and sex norms of the indices, the five regulation criteria and the conclusion.
// Pure functions over plain data; no state is kept between calls.

#include <cstdint>
#include <optional>
#include <string>

#include "pulvek/groups.h"

namespace pulvek {

constexpr std::int32_t kNormaMaxAgeYears = 75;

// What the norm tables hold: ages 0..75 whole years (below 0 is 0, above 75 is 75) and sex
// 1 (male) or 2 (female), any other sex read as 1. Infants' ages in days or months must be
// passed as whole years (0 or 1) by the caller.
std::int32_t clampNormaAge(std::int32_t ageYears);
std::uint8_t clampNormaSex(std::uint8_t sex);

// Norm of the RR interval in seconds times 0.9 (the norm mean interval is normaRR / 0.9 s),
// and norm heart beats per breath; age and sex are clamped as above.
double normaRR(std::uint8_t sex, std::int32_t age);
double normaFD(std::uint8_t sex, std::int32_t age);

struct NormaInputs {
    std::uint8_t sex = 1;
    std::int32_t ageYears = 0;
    std::int32_t testingTimeMs = 0;  // KGT:TESTINGTIME
    double moS = 0;                  // KGT:MO, s
    double skoMs = 0;                // KGT:SKO, ms
    std::uint8_t standartByte = 0;   // band and norm convention: 0, or any other value
};

// The norm group for one patient and one stored result. Bounds are computed from the exact
// decimal values of the table entries and the inputs and rounded once; NGT:NN50 is 0 when
// KGT:MO is 0 (there is no mode to derive it from). Nothing when the inputs cannot be a
// result of the analysis: KGT:MO or KGT:SKO not finite, a negative test duration or mode, or
// values so large that a bound is beyond its field (a damaged stored result).
std::optional<NormaGroup> computeNorma(const NormaInputs& in);
// The norm group of a stored result for a patient of that sex and age in whole years under the
// band convention `standartByte`: what the library's norm request gives for them (nothing where
// computeNorma gives nothing).
std::optional<NormaGroup> normaOf(const KorvanGroup& korvan, std::uint8_t sex,
                                  std::int32_t ageYears, std::uint8_t standartByte);

// The indices the criteria read, in the units the analysis has at that point.
struct CriteriaInputs {
    double matoS = 0;       // KGT:MATO, s
    double skoS = 0;        // KGT:SKO, s
    double vrS = 0;         // KGT:VR, s
    double amoPct = 0;      // KGT:AMO, %
    double inb = 0;         // KGT:INB
    std::int32_t es = 0;    // KGT:ES
    std::int32_t gres = 0;  // KGT:GRES
    double soFraction = 0;  // KGT:SO, share 0..1
};

struct CriteriaScores {
    double cvPct = 0;             // KGT:CV = 100 * SKO / MATO
    Array1<std::int32_t, 5> nsr;  // KGT:NSR, each -2..2
};

// The five regulation criteria against the norm mean interval normaRR / 0.9 s. Boundaries
// are decided on the decimal values of the inputs (see exact_real.h); a NaN input fails
// every comparison that reads it.
CriteriaScores scoreCriteria(const CriteriaInputs& in, double normaRR);

// KGT:CV and KGT:NSR of g from the indices as the analysis has them at that point (MATO,
// SKO, VR in s, SO as a fraction). sex and age are clamped in place.
void computeParsCriteria(KorvanGroup& g, std::uint8_t& sex, std::int32_t& age);
// The same from the inputs given, which may hold NaN where g holds 0 for an index the series
// leaves undefined.
void computeParsCriteria(KorvanGroup& g, const CriteriaInputs& in, std::uint8_t& sex,
                         std::int32_t& age);

// The conclusion for a criteria sum pars (0..10) and a sum of negative magnitudes neg;
// nothing for a sum outside 0..10.
std::optional<std::uint8_t> conclusionFor(std::uint32_t pars, std::uint32_t neg);

// KGT:PARS and the conclusion KGT:ZAKL from KGT:NSR. ZAKL is left as it is when the sum is
// outside 0..10 (only criteria outside -2..2 can make it so).
void computeConclusion(KorvanGroup& g);

// Developer's text: every norm of `norma` beside the measured index of `g` it bounds, in the
// norm's unit, each marked inside or outside. One line per NORMAGROUP field.
std::string formatNormComparison(const KorvanGroup& g, const NormaGroup& norma);

}  // namespace pulvek
