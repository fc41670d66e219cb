// One whole report, from the request to the saved document: the settings, the tables, the
// examination's 781,025-byte analysis and its norms, the 48 rows, the knowledge base's texts,
// the template opened, filled through the Word class and our Word server, and saved.

#include <benchmark/benchmark.h>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "ostrel/report.h"
#include "ostrel/testing/report_fixture.h"

namespace {

void BM_WholeReport(benchmark::State& state) {
    ostrel::testing::WorkingFolder wf;
    const std::string number = "00017/24/П";
    const std::int32_t date = dictionary::dayNumber(2024, 3, 5);
    const std::int32_t time = dictionary::clockValue(10, 15, 0);
    wf.addPatient(ostrel::testing::patient(number));
    wf.addExamination(ostrel::testing::examination(number, date, time),
                      exam::testing::analyse(2, 44).blob);
    const ostrel::Request request{number, date, time, "Korvan.INI"};
    ostrel::Environment env;
    env.workingFolder = wf.path();
    env.showDocument = [](const std::filesystem::path&) {};
    for (auto _ : state) {
        auto saved = ostrel::runReport(request, env);
        if (!saved) state.SkipWithError(saved.error().text.c_str());
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_WholeReport)->Unit(benchmark::kMillisecond);

}  // namespace
