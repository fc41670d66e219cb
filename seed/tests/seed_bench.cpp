// Import of the full national ICD-10 reference (about 15,000 rows with their hierarchy) into
// a new Mkb10.db; target under 5 s. Skipped when the shared reference data is absent.
// The demo working folder that scripts/run.sh prepares at every start: made afresh (every
// examination recorded by the library), and again when nothing is missing; target a few
// seconds for the first, a fraction of a second for the second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "seed/seed.h"

namespace {

void BM_ImportFullIcd10(benchmark::State& state) {
    const seed::fs::path csv =
        seed::fs::path(KORVAN_SHARED_DATA) / "mkb10" / "mkb10-nsi-1.2.643.5.1.13.13.11.1005.csv";
    if (!seed::fs::exists(csv)) {
        state.SkipWithError("shared reference data absent");
        return;
    }
    const auto dir =
        seed::fs::temp_directory_path() / ("kbseed_bench_" + std::to_string(::getpid()));
    seed::fs::create_directories(dir);
    for (auto _ : state) {
        seed::fs::remove(dir / "Mkb10.db");
        auto b = dictionary::DatabaseBuilder::create(dir / "Mkb10.db", dictionary::FileKind::Mkb10);
        auto stats = seed::importMkb10Reference(csv, **b);
        if (!stats || !(*b)->finish(false)) state.SkipWithError("import failed");
    }
    seed::fs::remove_all(dir);
}
BENCHMARK(BM_ImportFullIcd10)->Unit(benchmark::kMillisecond)->Iterations(3);

seed::fs::path demoFolder() {
    return seed::fs::temp_directory_path() / ("kbseed_demo_bench_" + std::to_string(::getpid()));
}

void BM_PrepareDemoFolder(benchmark::State& state) {
    const auto data = seed::fs::path(KORVAN_SOURCE_DIR) / "data";
    for (auto _ : state) {
        state.PauseTiming();
        seed::fs::remove_all(demoFolder());
        state.ResumeTiming();
        std::vector<std::string> log;
        if (!seed::prepareDemo(demoFolder(), data, log)) state.SkipWithError("not prepared");
    }
    seed::fs::remove_all(demoFolder());
}
BENCHMARK(BM_PrepareDemoFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PrepareDemoFolderWithNothingMissing(benchmark::State& state) {
    const auto data = seed::fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    if (!seed::prepareDemo(demoFolder(), data, log)) state.SkipWithError("not prepared");
    for (auto _ : state) {
        log.clear();
        if (!seed::prepareDemo(demoFolder(), data, log)) state.SkipWithError("not prepared");
    }
    seed::fs::remove_all(demoFolder());
}
BENCHMARK(BM_PrepareDemoFolderWithNothingMissing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
