#pragma once
// The heart-rate-variability analysis run once at the end of a recorded test.

#include <cstdint>

#include "pulvek/array1.h"
#include "pulvek/groups.h"

namespace pulvek {

struct AnalysisParams {
    std::uint8_t standartByte = 0;  // band convention: 0 or other
    std::uint8_t sex = 1;           // patient's sex (1 or 2); clamped by the criteria
    std::int32_t ageYears = 0;      // patient's age in whole years; clamped by the criteria
};

// Work storage of one analysis: the normal series and its natural cubic spline. It is large
// (about 60 KB) and fixed, so a caller that analyses often keeps one and passes it in.
struct AnalysisWork {
    // The normal series: value (s) and end time (s from the start of the series, on the real
    // time axis of the recording) of the k-th normal interval, k = 1..normalCount.
    Array1<double, kMaxRR> normalS;
    Array1<double, kMaxRR> endS;
    std::int64_t lastEndMs = 0;    // end time of the last normal interval, ms
    std::int32_t normalCount = 0;  // normal intervals in the series
    // Spline nodes: the first n0 normal intervals (normalCount - 1 once the spline is fitted;
    // the last normal interval is not a node).
    std::int32_t n0 = 0;
    Array1<double, kMaxRR> secondDeriv;  // S_k, 1/s, at node k; S_1 = S_n0 = 0
    Array1<double, kMaxRR> lambdaP;      // solver rows: eliminated super-diagonal
    Array1<double, kMaxRR> rhsP;         // solver rows: eliminated right-hand side

    void clear();
};

// Classifies the raw series KGT:RR[1..N_RR] and writes every analysis field of the result
// group (they are cleared first) and the spectral peaks. The acquisition runs it only when
// N_RR > 20; shorter or degenerate series still give finite results, with 0 for every index
// that the series leaves undefined. params.sex and params.ageYears come back clamped to what
// the norm tables hold.
void analyzeRecord(KorvanGroup& g, ExtremumGroup& peaks, AnalysisParams& params,
                   AnalysisWork& work);

// The same with a work storage of its own on the stack.
void analyzeRecord(KorvanGroup& g, ExtremumGroup& peaks, AnalysisParams& params);

}  // namespace pulvek
