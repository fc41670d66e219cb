// The recording window's real-time path and its save. One 10-ms tick as the window lives it:
// the library's tick (read, filters, detection, drawing into the surface's image), the
// delivery of its messages to the window, and the repaint of what changed on the drawing
// surface (as its frame timer asks for it, here at once and at every tick); a 5-minute
// test in real time must lose no block on a 2-core machine, so the 99th percentile must stay
// under 2 ms. The save of an examination (781,025-byte BLOB, indices, record in one
// transaction) must stay under 50 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/recording/examination.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/shell/session.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/testing/application.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"

using namespace korvan;
namespace fs = std::filesystem;

namespace {

QApplication& app() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return platform::testing::application("korvan_recording_bench");
}

// A working folder with its settings, the shell's session and the library on a virtual clock.
struct Workplace {
    Workplace()
        : root(fs::temp_directory_path() /
               ("korvan_recording_bench_" + std::to_string(::getpid()))),
          settings((prepare(root), root / "Korvan.INI")),
          timers(clock),
          session(settings, desktop, help, timers),
          host(windows, timers, ui,
               [this](std::string* problem) {
                   return platform::vasto2::makeDevice("sim:preset=plain,hr=75,seed=9", clock,
                                                       problem);
               }),
          services(session, host) {
        app();
        // A fixed day and time; nothing runs modally.
        desktop.todayValue = dictionary::dayNumber(2026, 12, 14);
        desktop.clockValue = dictionary::clockValue(9, 0, 0);
        session.globals().folders = {(root / "DataBase").string(), (root / "DataBase1").string()};
        session.buildTablePaths();
        tables = std::move(dictionary::Session::open(session.globals().tables).value());
    }
    ~Workplace() {
        tables.reset();
        fs::remove_all(root);
    }
    static void prepare(const fs::path& root) {
        fs::remove_all(root);
        fs::create_directories(root / "DataBase");
        fs::create_directories(root / "DataBase1");
    }

    fs::path root;
    dictionary::settings::Settings settings;
    desktop::ScriptedDesktop desktop;
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
    shell::Session session;
    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    recording::LibraryHost host;
    recording::Services services;
    std::unique_ptr<dictionary::Session> tables;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p / 100 * double(v.size())))];
}

void BM_WindowTick(benchmark::State& state) {
    Workplace w;
    dictionary::PersonRecord patient;
    patient.NUMBER = "00001/26/П";
    patient.BIRTHDAY = dictionary::dayNumber(1980, 1, 1);
    patient.SEX = 1;
    recording::TestingWindow window(w.services, *w.tables, patient);
    window.show();
    QCoreApplication::processEvents();
    window.button("START")->click();
    const auto tick = [&] {
        w.timers.advance(10);
        QCoreApplication::sendPostedEvents();
    };
    for (int i = 0; i < 1000; ++i) tick();  // past the learning phase
    std::vector<double> us;
    us.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        // 100 s fit in the window's one two-minute test.
        if (window.finishedTest()) {
            state.PauseTiming();
            window.done(QDialog::Rejected);
            state.SkipWithError("the recording ended before the iterations did");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        window.surface()->repaintChanged();
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    if (!us.empty()) {
        state.counters["p50_us"] = percentile(us, 50);
        state.counters["p99_us"] = percentile(us, 99);
        state.counters["max_us"] = percentile(us, 100);
    }
    state.SetLabel("library tick, messages, repaint of the trace");
}
// 100 s of a recording with a repaint at every tick (the program repaints at most every
// 33 ms, so this is the costlier case).
BENCHMARK(BM_WindowTick)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SaveExamination(benchmark::State& state) {
    Workplace w;
    std::vector<std::uint8_t> korvan(pulvek::kKorvanGroupBytes),
        extremum(pulvek::kExtremumGroupBytes);
    for (std::size_t i = 0; i < korvan.size(); ++i) korvan[i] = std::uint8_t(i * 31 + 7);
    const recording::FinishedTest test =
        recording::copyFinishedTest(korvan.data(), extremum.data());
    dictionary::InspectionRecord r = recording::primeExamination("00001/26/П", 80000, 1, {});
    r.COMMENT = "Норма\r\nЧСС, уд/мин:   72";
    std::int32_t time = 1;
    for (auto _ : state) {
        r.RESTIME = ++time;
        auto id = w.tables->inspections().insert(r, &test.analysis);
        if (!id) state.SkipWithError(id.error().message.c_str());
        benchmark::DoNotOptimize(id);
    }
    state.SetLabel("record, 781,025-byte BLOB and indices in one transaction");
}
BENCHMARK(BM_SaveExamination)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
