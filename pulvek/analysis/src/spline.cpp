// Normal series, natural cubic spline, the two correction passes and the scattergram.

#include <algorithm>
#include <cmath>

#include "pulvek/analysis_stages.h"
#include "pulvek/numeric.h"

namespace pulvek {
namespace {

// Integer part of a reconstructed interval in ms. A flat or straight stretch of the spline is
// a whole number of ms in decimal, but its binary evaluation can land a hair below it
// (799.9999999999999); that hair is not a millisecond.
std::int32_t wholeMs(double ms) {
    const double nearest = std::round(ms);
    if (std::fabs(ms - nearest) < 1e-6) return truncTo<std::int32_t>(nearest);
    return truncTo<std::int32_t>(ms);
}

// Appends to a fixed output of kMaxRR intervals; false once it is full.
struct Output {
    std::span<std::int32_t, kMaxRR> rr;
    std::span<std::uint8_t, kMaxRR> types;
    std::int32_t count = 0;

    bool push(double ms, std::uint8_t type) {
        if (count >= static_cast<std::int32_t>(kMaxRR)) return false;
        rr[static_cast<std::size_t>(count)] = truncTo<std::int32_t>(ms);
        types[static_cast<std::size_t>(count)] = type;
        ++count;
        return true;
    }
};

}  // namespace

void AnalysisWork::clear() {
    normalS.fill(0);
    endS.fill(0);
    lastEndMs = 0;
    normalCount = 0;
    n0 = 0;
    secondDeriv.fill(0);
    lambdaP.fill(0);
    rhsP.fill(0);
}

void buildNormalSeries(RRSpan rrMs, TypeSpan types, AnalysisWork& work) {
    const std::size_t size = std::min(rrMs.size(), types.size());
    std::int64_t t = 0;
    std::int32_t count = 0;
    work.lastEndMs = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::int64_t x = rrMs[i];
        if (types[i] == kBeatNormal && count < static_cast<std::int32_t>(kMaxRR)) {
            ++count;
            work.normalS[count] = static_cast<double>(x) / 1000.0;
            work.endS[count] = static_cast<double>(t + x) / 1000.0;
            work.lastEndMs = t + x;
        }
        t += x;  // an interval removed as non-normal still occupies its time
    }
    work.normalCount = count;
    work.n0 = count;
}

void splineFit(AnalysisWork& work) {
    const std::int32_t n = std::max(work.normalCount - 1, 0);
    work.n0 = n;
    work.secondDeriv.fill(0);
    work.lambdaP.fill(0);
    work.rhsP.fill(0);
    if (n < 2) return;
    const auto& X = work.endS;
    const auto& Y = work.normalS;
    // Nodes must advance in time; they do whenever the normal intervals are positive. If not,
    // there is no spline through them and the first interval stands for the whole series.
    for (std::int32_t i = 1; i < n; ++i) {
        if (!(X[i + 1] > X[i])) {
            work.n0 = 1;
            return;
        }
    }
    auto& S = work.secondDeriv;
    auto& lamP = work.lambdaP;
    auto& dP = work.rhsP;
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        const double hPrev = X[i] - X[i - 1];
        const double h = X[i + 1] - X[i];
        const double lambda = h / (hPrev + h);
        const double mu = 1.0 - lambda;
        const double gPrev = (Y[i] - Y[i - 1]) / hPrev;
        const double g = (Y[i + 1] - Y[i]) / h;
        const double d = 6.0 * (g - gPrev) / (hPrev + h);
        const double p = 1.0 / (mu * lamP[i - 1] + 2.0);
        lamP[i] = -lambda * p;
        dP[i] = (d - mu * dP[i - 1]) * p;
    }
    S[n] = 0;
    for (std::int32_t i = n - 1; i >= 1; --i) S[i] = lamP[i] * S[i + 1] + dP[i];
}

double splineValue(const AnalysisWork& work, std::int64_t tMs) {
    if (work.normalCount <= 0) return 0;
    const std::int32_t n = work.n0;
    const auto& X = work.endS;
    const auto& Y = work.normalS;
    const auto& S = work.secondDeriv;
    if (n < 2) return Y[1];
    const double s = static_cast<double>(tMs) / 1000.0;
    if (s <= X[1]) {
        const double h = X[2] - X[1];
        return Y[1] + (s - X[1]) * ((Y[2] - Y[1]) / h - h * S[2] / 6.0);
    }
    if (s > X[n]) {
        const double h = X[n] - X[n - 1];
        return Y[n] + (s - X[n]) * ((Y[n] - Y[n - 1]) / h + h * S[n - 1] / 6.0);
    }
    // First node at or after s: node k lies at X.data()[k - 1].
    const double* first = X.data();
    const auto k = static_cast<std::size_t>(std::lower_bound(first + 1, first + n, s) - first) + 1;
    if (X[k] == s) return Y[k];
    const double h = X[k] - X[k - 1];
    const double a = s - X[k - 1];
    const double b = X[k] - s;
    return (S[k - 1] * b * b * b + S[k] * a * a * a) / (6.0 * h) +
           ((Y[k - 1] - S[k - 1] * h * h / 6.0) * b + (Y[k] - S[k] * h * h / 6.0) * a) / h;
}

std::int32_t splitLongIntervals(RRSpan rrMs, TypeSpan types, double moS, const AnalysisWork& work,
                                std::span<std::int32_t, kMaxRR> outRrMs,
                                std::span<std::uint8_t, kMaxRR> outTypes) {
    const std::size_t n = std::min(rrMs.size(), types.size());
    const double moMs = moS * 1000.0;
    Output out{outRrMs, outTypes};
    // Real time and the corrected time, both whole ms.
    std::int64_t T = 0;
    std::int64_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = rrMs[i];
        T += x;
        const std::uint8_t type = types[i];
        if (type == kBeatPremature || type == kBeatEctopicEnd) {
            // The corrected time stays before the ectopic beats: a long interval right after
            // them is filled from there.
            if (!out.push(static_cast<double>(x), kBeatPremature)) return out.count;
            continue;
        }
        if (type != kBeatLong) {
            c = T;
            if (!out.push(static_cast<double>(x), type)) return out.count;
            continue;
        }
        const bool last = i + 1 == n;
        for (;;) {
            const std::int64_t rest = T - c;
            if (moMs > 0 && static_cast<double>(rest) > moMs) {
                const auto t = truncTo<std::int64_t>(static_cast<double>(c) + moMs);
                const std::int64_t v = wholeMs(1000.0 * splineValue(work, t));
                const std::int64_t piece = v > 0 && v < rest ? v : rest;
                if (!out.push(static_cast<double>(piece), kBeatLong)) return out.count;
                c += piece;
                if (piece == rest || last) break;
            } else {
                if (rest > 0) {
                    if (!out.push(static_cast<double>(rest), kBeatLong)) return out.count;
                    c += rest;
                }
                break;
            }
        }
    }
    return out.count;
}

std::int32_t replaceNonNormalRuns(RRSpan rrMs, TypeSpan types, double moS, const AnalysisWork& work,
                                  std::span<std::int32_t, kMaxRR> outRrMs,
                                  std::span<std::uint8_t, kMaxRR> outTypes) {
    const std::size_t n = std::min(rrMs.size(), types.size());
    const double moMs = moS * 1000.0;
    Output out{outRrMs, outTypes};
    std::int64_t T = 0;  // real time, ms
    double c = 0;        // corrected time, ms; advances by unrounded spline values
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = rrMs[i];
        T += x;
        if (types[i] == kBeatNormal) {
            c = static_cast<double>(T);
            if (!out.push(static_cast<double>(x), kBeatNormal)) return out.count;
            continue;
        }
        // A run of non-normal intervals is filled once, at its last member.
        if (i + 1 < n && types[i + 1] != kBeatNormal) continue;
        while (moMs > 0 && static_cast<double>(T) - c > moMs) {
            const double y = 1000.0 * splineValue(work, truncTo<std::int64_t>(c + moMs));
            const double ms = roundHalfAway(y);
            if (!(ms > 0)) break;  // a spline that reaches zero cannot fill the gap
            c += y;
            if (!out.push(ms, kBeatEctopicEnd)) break;
        }
    }
    return out.count;
}

void correctIntervals(KorvanGroup& g, double moS, const AnalysisWork& work) {
    const auto nM = static_cast<std::size_t>(std::clamp<std::int32_t>(g.N_RR_M, 0, kMaxRR));
    const std::span<std::int32_t, kMaxRR> rrV(g.RR_V.data(), kMaxRR);
    const std::span<std::uint8_t, kMaxRR> typesV(g.TYPERR_V.data(), kMaxRR);

    // The first pass goes through RR_V, then replaces the classified series.
    const std::int32_t n1 = splitLongIntervals(
        RRSpan(g.RR_M.data(), nM), TypeSpan(g.TYPERR_M.data(), nM), moS, work, rrV, typesV);
    for (std::size_t i = 1; i <= kMaxRR; ++i) {
        const bool inside = i <= static_cast<std::size_t>(n1);
        g.RR_M[i] = inside ? g.RR_V[i] : 0;
        g.TYPERR_M[i] = inside ? g.TYPERR_V[i] : 0;
    }
    g.N_RR_M = n1;

    const auto m = static_cast<std::size_t>(n1);
    const std::int32_t n2 = replaceNonNormalRuns(
        RRSpan(g.RR_M.data(), m), TypeSpan(g.TYPERR_M.data(), m), moS, work, rrV, typesV);
    for (std::size_t i = static_cast<std::size_t>(n2) + 1; i <= kMaxRR; ++i) {
        g.RR_V[i] = 0;
        g.TYPERR_V[i] = 0;
    }
    g.N_RR_V = n2;

    // Row r: interval r + 1 in ms, then intervals r + 1 and r in units of the mode.
    for (std::int32_t r = 1; r <= n2 - 1; ++r) {
        const double next = g.RR_V[r + 1];
        const double cur = g.RR_V[r];
        auto& row = g.SCATTER[r];
        row[1] = next;
        row[2] = moS > 0 ? (next / 1000.0) / moS : 0.0;
        row[3] = moS > 0 ? (cur / 1000.0) / moS : 0.0;
    }
}

}  // namespace pulvek
