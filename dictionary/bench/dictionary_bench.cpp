// Storage speed on a full-size data folder: 1,000 patients with 10 examinations each, every
// examination with its real-size 781,025-byte analysis BLOB (about 8 GB on disk while the
// benchmark runs; the folder is removed at exit). KORVAN_BENCH_DIR chooses where it is built,
// KORVAN_BENCH_PATIENTS scales it down for a quick look.
//
// Targets: storing an examination < 50 ms; listing one patient's examinations < 5 ms;
// reading the search indices of all examinations < 1 s. Opening a session is measured with
// the quick check it runs over every page of the patient-data files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/session.h"

namespace fs = std::filesystem;
using namespace dictionary;

namespace {

constexpr int kExamsPerPatient = 10;

struct Fixture {
    fs::path root;
    TablePaths paths;
    std::vector<std::string> numbers;
    AnalysisGroups analysis;
    std::unique_ptr<Session> session;
    int nextDay = 90000;

    Fixture() {
        const char* dir = std::getenv("KORVAN_BENCH_DIR");
        root = fs::path(dir ? dir : fs::temp_directory_path().string()) /
               ("korvan_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "DataBase");
        fs::create_directories(root / "DataBase1");
        paths = tablePaths((root / "DataBase").string(), (root / "DataBase1").string());
        session = std::move(Session::open(paths).value());

        pulvek::KorvanGroup& korvan = *analysis.korvan;
        korvan.TESTINGTIME = 120000;
        korvan.MATO = 812.5;
        korvan.N_CARDIO = 120000;
        for (std::size_t i = 1; i <= 120000; ++i) {
            korvan.CARDIO[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
        }

        const char* n = std::getenv("KORVAN_BENCH_PATIENTS");
        const int patients = n ? std::atoi(n) : 1000;
        for (int p = 0; p < patients; ++p) {
            auto t = session->begin();
            PersonRecord r;
            r.NUMBER = std::to_string(100000 + p) + "/24/П";
            r.FIRSTNAME = "Пациент" + std::to_string(p);
            r.BIRTHDAY = 60000 + p;
            (void)session->persons().insert(r);
            numbers.push_back(r.NUMBER);
            for (int e = 0; e < kExamsPerPatient; ++e) {
                InspectionRecord x;
                x.NUMBER = r.NUMBER;
                x.RESDATE = 80000 + e;
                x.RESTIME = 360001 + p;
                (void)session->inspections().insert(x, &analysis);
            }
            (void)t->commit();
        }
    }
    ~Fixture() {
        session.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_StoreExamination(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        InspectionRecord x;
        x.NUMBER = f.numbers.front();
        x.RESDATE = f.nextDay++;
        x.RESTIME = 1;
        auto id = f.session->inspections().insert(x, &f.analysis);
        if (!id) state.SkipWithError(id.error().message.c_str());
    }
}
BENCHMARK(BM_StoreExamination)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ListOnePatientsExaminations(benchmark::State& state) {
    Fixture& f = fixture();
    std::mt19937 rng(1);
    std::uniform_int_distribution<std::size_t> pick(0, f.numbers.size() - 1);
    for (auto _ : state) {
        auto rows = f.session->inspections().pageOfPatient(f.numbers[pick(rng)], 0, 100);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ListOnePatientsExaminations)->Unit(benchmark::kMillisecond);

void BM_ReadAllSearchIndices(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t n = 0;
    for (auto _ : state) {
        auto rows = f.session->inspections().search({});
        if (!rows) state.SkipWithError(rows.error().message.c_str());
        n = rows ? rows->rows.size() : 0;
    }
    state.counters["examinations"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadAllSearchIndices)->Unit(benchmark::kMillisecond);

void BM_PatientListPage(benchmark::State& state) {
    Fixture& f = fixture();
    std::mt19937 rng(2);
    std::uniform_int_distribution<std::int64_t> pick(0, std::int64_t(f.numbers.size()) - 1);
    for (auto _ : state) {
        auto rows = f.session->persons().page(PersonOrder::ByName, {}, pick(rng), 40);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PatientListPage)->Unit(benchmark::kMicrosecond);

// Opening a session quick-checks the three patient-data files: every page, the BLOBs' too.
void BM_OpenSessionWithQuickCheck(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto s = Session::open(f.paths);
        if (!s) state.SkipWithError(s.error().message.c_str());
    }
    std::error_code ec;
    state.counters["MB"] = double(fs::file_size(f.paths.inspection, ec)) / 1e6;
}
BENCHMARK(BM_OpenSessionWithQuickCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
