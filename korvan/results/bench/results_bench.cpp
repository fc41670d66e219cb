// Opening a stored 5-minute examination in a database of 10,000 examinations: the results
// window built with its groups unpacked, norms, statistics rows, chart data, texts, the
// interpretation tree over the shipped knowledge base, and its charts and figures as the
// program installs them. Target: under 100 ms.
//
// The database holds 10,000 examinations of 2,000 patients with their indices, but only every
// 50th (200 in all) carries a real 781,025-byte analysis BLOB: 10,000 of them would take
// 7.8 GB of disk. The others are stored without analysis, as the table allows. An opening
// reads one examination row and one BLOB by key, so the B-trees of 10,000 rows cost the same
// few page reads; the BLOB's 191 overflow pages dominate and are read in full. The openings
// go round all 200 BLOBs (156 MB), so SQLite's own page cache never holds the one being read;
// the operating system's file cache does, as it would on a workstation that has the file open.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "exam/examination.h"
#include "korvan/results/charts.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/testing/application.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"
#include "pulvek/library.h"
#include "seed/seed.h"

using namespace korvan;
namespace fs = std::filesystem;

namespace {

constexpr int kExaminations = 10000;
constexpr int kPerPatient = 5;
constexpr int kBlobEvery = 50;

QApplication& app() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return platform::testing::application("korvan_results_bench");
}

// A 5-minute series around `meanMs` with respiratory and slow waves, analysed by the library.
std::vector<std::uint8_t> analysedBlob(pulvek::Library& lib, double meanMs) {
    std::vector<std::int32_t> rr;
    double t = 0;
    for (int i = 0; t < 300000; ++i) {
        double x =
            meanMs + 40 * std::sin(2 * M_PI * t / 4000) + 25 * std::sin(2 * M_PI * t / 12000);
        if (i % 73 == 40) x = meanMs * 0.65;
        rr.push_back(std::int32_t(x));
        t += x;
    }
    lib.completeWithSeries(rr, 300000, 1, 45);
    return pulvek::makeAnalysisBlob(std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(
                                        lib.GetKorvanAddress(), pulvek::kKorvanGroupBytes),
                                    std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(
                                        lib.GetExtremumAddress(), pulvek::kExtremumGroupBytes));
}

struct Database {
    Database() {
        root = fs::temp_directory_path() / ("korvan_results_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "DataBase");
        fs::create_directories(root / "DataBase1");
        paths = dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string());
        std::vector<std::string> log;
        seed::BuildOptions kb;
        kb.sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data";
        kb.outDir = root / "DataBase1";
        if (!seed::buildKnowledge(kb, log)) std::abort();

        auto s = dictionary::Session::open(paths);
        if (!s) std::abort();
        tables = std::move(*s);
        pulvek::Library lib(pulvek::Environment{});
        auto tx = tables->begin();
        for (int e = 0; e < kExaminations; ++e) {
            if (e % kPerPatient == 0) {
                dictionary::PersonRecord p;
                p.NUMBER = std::to_string(10000 + e / kPerPatient) + "/07/П";
                p.FIRSTNAME = "Пациент" + std::to_string(e / kPerPatient);
                p.SECONDNAME = "Иван";
                p.SEX = 1;
                p.BIRTHDAY = dictionary::dayNumber(1962, 1, 1) + e;
                auto id = tables->persons().insert(p);
                if (!id) std::abort();
                patient = {*id, p};
            }
            dictionary::InspectionRecord r;
            r.NUMBER = patient.record.NUMBER;
            r.RESDATE = dictionary::dayNumber(2007, 1, 1) + e % 365;
            r.RESTIME = dictionary::clockValue(9, e % 60, 0);
            r.THEME = "Фон";
            r.COMMENT = "Запись в покое.";
            const bool withBlob = e % kBlobEvery == kBlobEvery - 1;
            auto blob = withBlob ? analysedBlob(lib, 700 + (e / kBlobEvery) % 300)
                                 : std::vector<std::uint8_t>{};
            const auto analysis = pulvek::decodeAnalysisBlob(blob);
            auto id = tables->inspections().insert(r, analysis ? &*analysis : nullptr);
            if (!id) std::abort();
            if (withBlob) opened.push_back({patient, *id});
        }
        if (!tx || !tx->commit()) std::abort();
    }
    ~Database() {
        tables.reset();
        fs::remove_all(root);
    }
    fs::path root;
    dictionary::TablePaths paths;
    std::unique_ptr<dictionary::Session> tables;
    dictionary::Stored<dictionary::PersonRecord> patient;
    std::vector<std::pair<dictionary::Stored<dictionary::PersonRecord>, dictionary::RowId>> opened;
};

Database& database() {
    static Database d;
    return d;
}

}  // namespace

// The whole opening of the window with its charts, as the registry's button does it (without
// showing it).
static void BM_OpenResultsWindow(benchmark::State& state) {
    app();
    Database& db = database();
    dictionary::settings::Settings settings(db.root / "Korvan.INI");
    desktop::ScriptedDesktop desktop;
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    shell::Session session(settings, desktop, help, timers);
    session.setWorkingFolder(db.root);
    shell::Services services(session);  // nothing runs modally
    const results::ResultsHooks hooks = results::chartHooks();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [patient, id] = db.opened[next++ % db.opened.size()];
        results::ResultsWindow window(services, *db.tables, patient, id, hooks);
        if (!window.isOpen() || window.examination().statistics.size() != 48) {
            state.SkipWithError("the examination did not open");
            break;
        }
        benchmark::DoNotOptimize(window.tree());
    }
    state.counters["examinations"] = kExaminations;
    state.counters["blobs"] = double(db.opened.size());
}
BENCHMARK(BM_OpenResultsWindow)->Unit(benchmark::kMillisecond);

// The widget-free part of it: reading, unpacking and everything derived.
static void BM_OpenExamination(benchmark::State& state) {
    Database& db = database();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [patient, id] = db.opened[next++ % db.opened.size()];
        auto e = exam::openExamination(*db.tables, patient, id, 0, pulvek::libraryNorma);
        if (!e) {
            state.SkipWithError("the examination did not open");
            break;
        }
        benchmark::DoNotOptimize(e->get());
    }
}
BENCHMARK(BM_OpenExamination)->Unit(benchmark::kMillisecond);
