// Moments of the normal intervals and the two interval histograms.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "exact_ratio.h"
#include "pulvek/analysis_stages.h"
#include "pulvek/numeric.h"

namespace pulvek {
namespace {

// Bin of the fixed histogram for an interval in whole ms (see variationPulsometry).
int fixedBin(std::int64_t xMs) {
    if (xMs > 1600) return 28;
    if (xMs <= 300) return 1;
    return static_cast<int>((xMs - 300) / 50) + 2;
}

// For y > 0 the integer part of y + 1, otherwise the integer part of y.
double binIndex(double y) {
    return y > 0 ? std::trunc(y + 1) : std::trunc(y);
}

// Histogram bins start at 1; counts[0] is unused.
template <std::size_t N>
using Counts = std::array<std::int64_t, N + 1>;

// The fullest of bins first..last; a later bin wins a tie, so all empty gives `last`.
template <std::size_t N>
int fullestBin(const Counts<N>& counts, int first, int last) {
    int best = last;
    std::int64_t bestCount = -1;
    for (int k = first; k <= last; ++k) {
        if (counts[k] >= bestCount) {
            bestCount = counts[k];
            best = k;
        }
    }
    return best;
}

}  // namespace

Moments statisticalMoments(RRSpan rrMs, TypeSpan types) {
    Moments m;
    const std::size_t size = std::min(rrMs.size(), types.size());
    for (std::size_t i = 0; i < size; ++i) {
        if (types[i] != kBeatNormal) continue;
        m.sumMs += rrMs[i];
        ++m.n;
    }
    if (m.n == 0) return m;
    m.meanMs = static_cast<double>(m.sumMs) / m.n;
    m.meanS = static_cast<double>(m.sumMs) / (1000.0 * m.n);
    if (m.n < 2) return m;

    // Deviations from the mean: a spread far below the mean loses nothing to cancellation.
    const long double mean = static_cast<long double>(m.sumMs) / m.n;
    long double s2 = 0, s3 = 0, s4 = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (types[i] != kBeatNormal) continue;
        const long double d = rrMs[i] - mean;
        const long double d2 = d * d;
        s2 += d2;
        s3 += d2 * d;
        s4 += d2 * d2;
    }
    const long double varMs2 = s2 / (m.n - 1);
    m.sdMs = static_cast<double>(std::sqrt(varMs2));
    m.sdS = m.sdMs / 1000.0;
    m.tp = static_cast<double>(varMs2 / 1000.0L);  // 1000 * (variance in s^2)
    if (s2 == 0) return m;
    // Population central moments over the sample standard deviation.
    const long double sd = std::sqrt(varMs2);
    m.skewness = static_cast<double>((s3 / m.n) / (sd * sd * sd));
    m.excess = static_cast<double>((s4 / m.n) / (varMs2 * varMs2) - 3.0L);
    return m;
}

Pulsometry variationPulsometry(RRSpan rrMs, TypeSpan types, double matoS, double skoS) {
    Pulsometry p;
    const std::size_t size = std::min(rrMs.size(), types.size());

    // The steady range starts from sentinels 5000 ms and 10 ms, as a running minimum and
    // maximum, and counts only when at least one steady pair exists.
    std::int64_t minMs = 5000;
    std::int64_t maxMs = 10;
    bool steady = false;
    bool seenNormal = false;
    Counts<28> counts{};
    std::int64_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (types[i] != kBeatNormal) continue;
        const std::int64_t x = rrMs[i];
        ++n;
        if (seenNormal && detail::steadyRatio(x, rrMs[i - 1])) {
            steady = true;
            if (x < minMs) minMs = x;
            if (x > maxMs) maxMs = x;
        }
        seenNormal = true;
        ++counts[fixedBin(x)];
    }
    if (n == 0) return p;

    const int modeBin = fullestBin<28>(counts, 2, 27);
    p.fixedModeS = static_cast<double>(50 * (modeBin - 1) + 275) / 1000.0;
    for (int k = 1; k <= 28; ++k) p.gmas[k] = static_cast<std::int32_t>(100 * counts[k] / n);
    p.amoPct = static_cast<double>(100 * counts[modeBin]) / static_cast<double>(n);
    p.papr = p.amoPct / p.fixedModeS;
    if (steady) {
        p.rrMinS = static_cast<double>(minMs) / 1000.0;
        p.rrMaxS = static_cast<double>(maxMs) / 1000.0;
        p.vrS = static_cast<double>(maxMs - minMs) / 1000.0;
        if (p.vrS != 0) {
            p.ivr = p.amoPct / p.vrS;
            p.vpr = 1.0 / (p.fixedModeS * p.vrS);
            p.inb = p.amoPct / (2.0 * p.vrS * p.fixedModeS);
        } else if (p.amoPct > 0) {
            // A rigid rhythm: the indices grow without bound as the range shrinks, and the
            // regulation criteria must read them so (extreme tension, not none). They are
            // stored as 0 with every other undefined value at the end of the analysis.
            p.ivr = p.vpr = p.inb = std::numeric_limits<double>::infinity();
        }
    }

    const double lo = matoS - 3.0 * skoS;
    const double hi = matoS + 3.0 * skoS;
    if (!(lo < hi)) return p;
    const double w = (hi - lo) / 9.0;
    Counts<11> fine{};
    for (std::size_t i = 0; i < size; ++i) {
        if (types[i] != kBeatNormal) continue;
        const double x = rrMs[i] / 1000.0;
        int bin;
        if (x - hi > 0) {
            bin = 11;
        } else if (x - lo < 0) {
            bin = 1;
        } else {
            bin = truncTo<int>(binIndex((x - lo) / w)) + 1;
        }
        ++fine[std::clamp(bin, 1, 11)];
    }
    const int fineMode = fullestBin<11>(fine, 2, 10);
    p.fineBuilt = true;
    p.fineModeS = lo + (fineMode - 1) * w - w / 2.0;
    for (int k = 1; k <= 11; ++k) p.utgmas[k] = static_cast<std::int32_t>(100 * fine[k] / n);
    return p;
}

}  // namespace pulvek
