// Successive differences of neighbouring normal intervals.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "exact_ratio.h"
#include "pulvek/analysis_stages.h"

namespace pulvek {

SuccessiveDiffs successiveDifferences(RRSpan rrMs, TypeSpan types) {
    SuccessiveDiffs r;
    const std::size_t size = std::min(rrMs.size(), types.size());
    // Squares of differences of 32-bit intervals summed over 1250 pairs, and their product
    // with the count, exceed 64 bits; 128-bit sums keep them exact.
    __int128 d2 = 0;
    __int128 d1 = 0;
    bool havePrev = false;
    bool seeded = false;
    std::int64_t p = 0;
    std::int64_t xMin = 0, xMax = 0;
    double qMin = 0, qMax = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (types[i] != kBeatNormal) continue;
        ++r.rrNorma;
        const std::int64_t x = rrMs[i];
        if (havePrev && detail::steadyRatio(p, x)) {
            const double q = static_cast<double>(p) / static_cast<double>(x);
            if (!seeded) {
                seeded = true;
                xMin = xMax = x;
                qMin = qMax = q;
            } else {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                qMin = std::min(qMin, q);
                qMax = std::max(qMax, q);
                const std::int64_t d = p - x;
                d2 += static_cast<__int128>(d) * d;
                d1 -= d;
                if (d > 50 || d < -50) ++r.nn50;
            }
        }
        p = x;
        havePrev = true;
    }
    if (seeded) {
        r.scatterHeap = std::fabs(static_cast<double>(xMax - xMin)) * std::fabs(qMax - qMin);
    }
    if (r.rrNorma < 2) return r;
    const std::int64_t k = static_cast<std::int64_t>(r.rrNorma) - 1;
    r.rmssdMs = static_cast<double>(std::sqrt(static_cast<long double>(d2) / k));
    // D2 / k - (D1 / k)^2 over the common denominator k^2; not negative, since at most k - 1
    // pairs enter the sums (Cauchy-Schwarz).
    const __int128 num = d2 * k - d1 * d1;
    r.sdsdMs = num > 0 ? static_cast<double>(std::sqrt(static_cast<long double>(num)) / k) : 0.0;
    return r;
}

}  // namespace pulvek
