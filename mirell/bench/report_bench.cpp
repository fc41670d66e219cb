// The whole report build of the sample examination with every heading marked and the pictures
// on: the nine charts drawn twice into their pictures, Word's template filled through the Word
// class and our server, the document saved. Target: under 2 s.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "mirell/chart_pictures.h"
#include "mirell/report.h"
#include "platform/testing/docx_fixture.h"
#include "platform/wordserver/word_server.h"
#include "seed/seed.h"
#include "seed/sibling.h"

namespace fs = std::filesystem;

namespace {

struct Quiet : mirell::BuildObserver {};

// Preparing the sample and opening the database happen once, outside the timed loop. Each
// iteration times a complete build, and only the closing of the document is excluded.
void BM_SiblingReport(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "mirell_bench";
    static char* argv[] = {name, nullptr};
    // The application object is created on the first run and never deleted, because the benchmark
    // function may run several times. argc and argv are static because Qt keeps references to them
    // for the application's lifetime.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;

    platform::testing::TempDir dir;
    std::vector<std::string> log;
    const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
    if (!seed::prepareDemo(dir.path, source, log) ||
        !seed::prepareSiblingDemo(dir.path, source, log)) {
        state.SkipWithError("no sample");
        return;
    }
    auto db = mirell::Database::open(mirell::siblingPaths((dir / "Dorsen/DataBase").string(),
                                                          (dir / "Dorsen/DataBase1").string()));
    // setAllMarks(1) marks every heading. If the sample cannot be marked, the benchmark is
    // skipped.
    if (!db || !(*db)->setAllMarks(1)) {
        state.SkipWithError("no sample database");
        return;
    }
    const mirell::CommandLine command{"Д-0101", 82105, 3420001, ""};
    mirell::PngChartPictures pictures;
    Quiet quiet;
    for (auto _ : state) {
        // Every iteration gets a new host and a newly registered server, so no state carries over
        // between builds. showDocument does nothing, so no viewer opens.
        platform::automation::AutomationHost host;
        platform::wordserver::Options options;
        options.showDocument = [](const fs::path&) {};
        platform::wordserver::registerWordServer(host, options);
        office::MSWordClass word;
        word.WINDOW = &host;
        word.CONTROL = 1;
        mirell::ReportSettings settings;
        settings.pictureByte = 1;
        mirell::ReportProcedure procedure(command, "", settings, **db, dir.path);
        // A true result from build() is taken as failure here.
        if (procedure.build(word, pictures, quiet)) {
            state.SkipWithError("the build failed");
            return;
        }
        // Closing is kept out of the timing, and its result is ignored.
        state.PauseTiming();
        (void)procedure.close(false);
        state.ResumeTiming();
    }
}
// Wall-clock time in milliseconds, so the time spent in the host and server counts as well.
BENCHMARK(BM_SiblingReport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
