// Cost of the acquisition: one 10-ms tick of a recording with detection and drawing into an
// in-memory canvas, and a whole 5-minute imported signal processed through the tick.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "../tests/recording_env.h"
#include "platform/vasto2_sim.h"

using namespace pulvek;

namespace {

struct Bench : pulvek::testing::RecordingEnv {
    explicit Bench(const std::string& description) {
        attach(platform::vasto2::makeDevice(description, clock));
    }
};

void BM_TenMillisecondTick(benchmark::State& state) {
    Bench b("sim:preset=plain,seed=5");
    b.lib->SetTestingTime(1, 0);
    b.lib->SetTimerParam(10, 25);
    b.lib->SetCurrentChannel(2);
    b.lib->InitialKorvanLibrary(b.client, b.tracePanel, b.progressPanel, 1, 30);
    b.lib->StartTesting(0);
    b.timers.advance(10000);  // past the learning phase
    for (auto _ : state) {
        // Keep the recording from ending: restart it every five minutes of signal.
        if (b.lib->tick().TIME2MIN > 290000) {
            state.PauseTiming();
            b.lib->StartTesting(0);
            b.timers.advance(10000);
            state.ResumeTiming();
        }
        b.timers.advance(10);
        b.windows.takeMessages();
    }
    state.SetLabel("10 samples per tick");
}
BENCHMARK(BM_TenMillisecondTick);

void BM_WholeImportedTest(benchmark::State& state) {
    // A 305-second import file of a synthetic beating signal at 1000 values per second.
    const auto path = std::filesystem::temp_directory_path() / "pulvek_bench_import.Hrv";
    {
        std::ofstream f(path);
        for (int i = 0; i < 305000; ++i) {
            const double t = i / 1000.0;
            const double phase = std::fmod(t, 0.8);
            const double v = std::exp(-std::pow((phase - 0.4) / 0.012, 2));
            f << t << '\t' << v << "\t0\n";
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Bench b("none");
        b.ui.fileAnswers.push_back(path.string());
        b.lib->SetTestingTime(1, 11);
        b.lib->InitialKorvanLibrary(b.client, b.tracePanel, b.progressPanel, 1, 30);
        state.ResumeTiming();
        b.lib->StartTesting(0);
        while (b.lib->state().TESTCOMPLETE == 0) b.lib->AcquisitionTimerProc();
        benchmark::DoNotOptimize(b.lib->korvan().N_RR);
    }
    std::filesystem::remove(path);
    state.SetLabel("305,000 samples, detection, drawing and the analysis");
}
BENCHMARK(BM_WholeImportedTest)->Unit(benchmark::kMillisecond);

}  // namespace
