// The whole analysis of a full series: 1250 intervals with respiratory and slow-wave
// modulation and a few premature and missed beats. Target: under 1 ms on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "pulvek/analysis.h"

namespace {

void fillSeries(pulvek::KorvanGroup& g) {
    g.TESTINGTIME = 300000;
    g.N_RR = static_cast<std::int32_t>(pulvek::kMaxRR);
    double tMs = 0;
    for (std::size_t i = 1; i <= pulvek::kMaxRR; ++i) {
        double x = 800 + 30 * std::sin(2 * std::numbers::pi * 0.1 * tMs / 1000) +
                   20 * std::sin(2 * std::numbers::pi * 0.25 * tMs / 1000);
        if (i % 97 == 0) x = 520;            // premature
        if (i % 97 == 1 && i > 1) x = 1100;  // its compensatory pause
        if (i % 211 == 0) x = 1650;          // missed beat
        g.RR[i] = static_cast<std::int32_t>(std::lround(x));
        tMs += g.RR[i];
    }
}

void BM_AnalyzeRecord(benchmark::State& state) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    auto work = std::make_unique<pulvek::AnalysisWork>();
    pulvek::ExtremumGroup peaks;
    fillSeries(*g);
    for (auto _ : state) {
        pulvek::AnalysisParams params{.standartByte = 0, .sex = 2, .ageYears = 40};
        pulvek::analyzeRecord(*g, peaks, params, *work);
        benchmark::DoNotOptimize(g->SM_SD);
    }
}
BENCHMARK(BM_AnalyzeRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
