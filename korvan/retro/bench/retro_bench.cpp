// The retrospective module on a large data folder: 10,000 patients with 10 examinations each
// (100,000), every search index filled. Each BLOB row holds a one-byte placeholder instead of
// the 781,025-byte analysis: the search never reads the BLOB table (a test of the data layer
// proves it), so only the tables it reads need their full content, and 100,000 real BLOBs
// would take 78 GB. The folder is built once per run under KORVAN_BENCH_DIR (default: the
// temporary folder) and removed at exit; KORVAN_BENCH_PATIENTS scales it down for a quick look.
//
// Targets: searching one patient < 50 ms and all examinations < 2 s (through the worker, as the
// search window runs it: its own session, kept from one search to the next, rows handed to the
// GUI thread); exporting 10,000 examinations < 2 s; the dynamics chart of 1,000 examinations
// drawn < 100 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "dictionary/session.h"
#include "dictionary/testing/bench_data.h"
#include "korvan/retro/dynamics.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/search_run.h"
#include "platform/chart.h"

namespace fs = std::filesystem;
using namespace korvan;

namespace {

QGuiApplication& app() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "korvan_retro_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    return *a;
}

struct Fixture {
    fs::path root;
    dictionary::TablePaths paths;
    dictionary::testing::GeneratedData data;

    Fixture() {
        app();
        const char* dir = std::getenv("KORVAN_BENCH_DIR");
        root = fs::path(dir ? dir : fs::temp_directory_path().string()) /
               ("korvan_retro_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "DataBase");
        fs::create_directories(root / "DataBase1");
        paths = dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string());
        auto tables = dictionary::Session::open(paths);
        if (!tables) std::abort();
        const char* n = std::getenv("KORVAN_BENCH_PATIENTS");
        auto generated = dictionary::testing::generate(**tables, n ? std::atoi(n) : 10000, 10);
        if (!generated) std::abort();
        data = std::move(*generated);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One whole search as the window runs it, through the worker's session kept from the search
// before; the examinations found.
retro::ResultQueue runSearch(const dictionary::TablePaths& paths,
                             const dictionary::SearchCriteria& c) {
    static retro::SearchTables kept;
    retro::SearchRun run(kept, paths, c);
    QEventLoop loop;
    QObject::connect(&run, &retro::SearchRun::finished, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    return run.takeFound();
}

void BM_SearchOnePatient(benchmark::State& state) {
    Fixture& f = fixture();
    std::mt19937 rng(1);
    std::uniform_int_distribution<std::size_t> pick(0, f.data.numbers.size() - 1);
    std::size_t found = 0;
    for (auto _ : state) {
        dictionary::SearchCriteria c;
        c.number = f.data.numbers[pick(rng)];
        found = runSearch(f.paths, c).size();
    }
    state.counters["examinations"] = double(found);
}
BENCHMARK(BM_SearchOnePatient)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchAllExaminations(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t found = 0;
    for (auto _ : state) found = runSearch(f.paths, {}).size();
    state.counters["examinations"] = double(found);
}
BENCHMARK(BM_SearchAllExaminations)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data layer alone, for comparison: the statement and the rows, no worker.
void BM_DataLayerSearchAll(benchmark::State& state) {
    Fixture& f = fixture();
    auto tables = dictionary::Session::open(f.paths);
    std::size_t found = 0;
    for (auto _ : state) {
        auto result = (*tables)->inspections().search({});
        found = result ? result->rows.size() : 0;
    }
    state.counters["examinations"] = double(found);
}
BENCHMARK(BM_DataLayerSearchAll)->Unit(benchmark::kMillisecond);

retro::ResultQueue firstExaminations(std::size_t n) {
    static const retro::ResultQueue all = runSearch(fixture().paths, {});
    return retro::ResultQueue(all.begin(), all.begin() + std::ptrdiff_t(std::min(n, all.size())));
}

void BM_ExportTenThousand(benchmark::State& state) {
    const retro::ResultQueue queue = firstExaminations(10000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("indices.xls"));
    for (auto _ : state) {
        if (retro::writeExportFile(path, queue)) state.SkipWithError("export failed");
    }
    state.counters["examinations"] = double(queue.size());
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_ExportTenThousand)->Unit(benchmark::kMillisecond);

void BM_DynamicsChartOfThousand(benchmark::State& state) {
    const retro::ResultQueue queue = firstExaminations(1000);
    const retro::Indicator& heartRate = *retro::indicatorByCode(1);
    for (auto _ : state) {
        const platform::chart::Chart chart =
            retro::chartOf(retro::dynamicsChart(queue, heartRate), heartRate);
        QImage image = platform::chart::render(chart, QSize(1000, 480));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["examinations"] = double(queue.size());
}
BENCHMARK(BM_DynamicsChartOfThousand)->Unit(benchmark::kMillisecond);

}  // namespace
