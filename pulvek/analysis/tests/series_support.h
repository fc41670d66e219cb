#pragma once
// Series and a whole-analysis runner shared by the analysis tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "pulvek/analysis.h"
#include "pulvek/analysis_stages.h"

namespace pulvek::test {

struct Analysed {
    std::unique_ptr<KorvanGroup> g =
        std::make_unique<KorvanGroup>();  // ~780 KB: never on the stack
    ExtremumGroup peaks;
    AnalysisParams params;
};

inline Analysed analyse(const std::vector<std::int32_t>& rrMs, AnalysisParams params = {},
                        std::int32_t testingTimeMs = 300000) {
    Analysed a;
    a.params = params;
    a.g->TESTINGTIME = testingTimeMs;
    a.g->N_RR = static_cast<std::int32_t>(rrMs.size());
    for (std::size_t i = 0; i < rrMs.size() && i < kMaxRR; ++i) a.g->RR[i + 1] = rrMs[i];
    analyzeRecord(*a.g, a.peaks, a.params);
    return a;
}

struct Tone {
    double amplitudeMs;
    double frequencyHz;
};

// Intervals whose length follows meanMs + sum of A sin(2 pi f t), t the time (s) at which the
// interval starts, rounded to whole ms, covering durationS.
inline std::vector<std::int32_t> modulatedSeries(double meanMs, const std::vector<Tone>& tones,
                                                 double durationS = 300.0) {
    std::vector<std::int32_t> rr;
    double tMs = 0;
    while (tMs < durationS * 1000.0 && rr.size() < kMaxRR) {
        double v = meanMs;
        for (const Tone& tone : tones) {
            v +=
                tone.amplitudeMs * std::sin(2 * std::numbers::pi * tone.frequencyHz * tMs / 1000.0);
        }
        const auto x = static_cast<std::int32_t>(std::lround(v));
        rr.push_back(x);
        tMs += x;
    }
    return rr;
}

inline std::vector<std::uint8_t> allNormal(std::size_t n) {
    return std::vector<std::uint8_t>(n, 0);
}

// Mean and sample standard deviation by two passes in long double: the reference the
// analysis is held to.
struct MeanSd {
    double mean = 0;
    double sd = 0;
};

inline MeanSd twoPass(const std::vector<double>& x) {
    long double sum = 0;
    for (double v : x) sum += v;
    const long double mean = sum / static_cast<long double>(x.size());
    long double ss = 0;
    for (double v : x) ss += (v - mean) * (v - mean);
    return {static_cast<double>(mean),
            x.size() > 1
                ? static_cast<double>(std::sqrt(ss / static_cast<long double>(x.size() - 1)))
                : 0.0};
}

// A series with types, as the stages read it.
struct Typed {
    std::vector<std::int32_t> rr;
    std::vector<std::uint8_t> types;
    RRSpan rrSpan() const { return rr; }
    TypeSpan typeSpan() const { return types; }
};

}  // namespace pulvek::test
