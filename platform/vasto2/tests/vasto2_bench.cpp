// Cost of the simulated patient (a 5-minute test is 305,000 samples), of acquiring through
// the device calls, and of each filter on the blocks a 10-ms tick hands it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/vasto2.h"
#include "platform/vasto2_filters.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"

namespace {

using platform::vasto2::Long;
constexpr int kTestSamples = 305000;

// Each iteration builds a fresh simulator with default parameters, so its construction cost is
// timed along with the samples.
void BM_SimulatorFiveMinuteTest(benchmark::State& state) {
    for (auto _ : state) {
        platform::vasto2::EcgSimulator sim(platform::vasto2::SimulatorParams{});
        Long e[3];
        for (int i = 0; i < kTestSamples; ++i) {
            sim.next(e);
            // Keeps the electrode values from being discarded as unused work.
            benchmark::DoNotOptimize(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTestSamples);
}
BENCHMARK(BM_SimulatorFiveMinuteTest)->Unit(benchmark::kMillisecond);

// A new clock and device are opened and started in each iteration, so that setup is part of the
// measured time.
void BM_DeviceReadFiveMinuteTest(benchmark::State& state) {
    for (auto _ : state) {
        platform::VirtualClock clock;
        auto device = platform::vasto2::makeDevice("sim", clock);
        const Long id = device->Vt2GetID(0);
        device->Vt2Open(id);
        device->Vt2Start(id);
        Long buffer[1000];
        // The clock is set to absolute times 10, 20, … 305000, giving 30,500 reads per iteration;
        // the status and byte count of each read are not checked.
        for (int t = 10; t <= kTestSamples; t += 10) {  // one read per 10-ms tick
            clock.set(t);
            Long bytes = 0;
            device->Vt2Read(id, buffer, 4000, bytes);
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTestSamples);
}
BENCHMARK(BM_DeviceReadFiveMinuteTest)->Unit(benchmark::kMillisecond);

// Sum of two sines: amplitude 8000 with a period of about 997 samples (2π/0.0063), plus amplitude
// 400 with a period of about 20 samples (2π/0.314).
std::vector<Long> testSignal(std::size_t n) {
    std::vector<Long> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = Long(
            std::lround(8000 * std::sin(0.0063 * double(i)) + 400 * std::sin(0.314 * double(i))));
    return x;
}

// The filter is configured once and kept across iterations, so its state carries over; work is
// reset from input each time so every pass filters the same block in place.
template <class Filter, class Configure>
void filterBlocks(benchmark::State& state, Configure configure) {
    Filter f;
    configure(f);
    // The block length comes from the benchmark's Arg, here 10 or 250.
    const auto block = std::size_t(state.range(0));
    const auto input = testSignal(block);
    std::vector<Long> work(block);
    for (auto _ : state) {
        work = input;
        f.process(work.data(), work.data(), block);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(block));
}

void BM_HighPassBlock(benchmark::State& state) {
    filterBlocks<platform::vasto2::HighPassFilter>(state, [](auto& f) { f.set(1000, 0, 0.5); });
}
void BM_MovingAverageBlock(benchmark::State& state) {
    filterBlocks<platform::vasto2::MovingAverageFilter>(state,
                                                        [](auto& f) { f.set(1000, 100, 0); });
}
void BM_MainsCancellerBlock(benchmark::State& state) {
    filterBlocks<platform::vasto2::MainsCanceller>(state, [](auto& f) { f.set(1000, 50); });
}
BENCHMARK(BM_HighPassBlock)->Arg(10)->Arg(250);
BENCHMARK(BM_MovingAverageBlock)->Arg(10)->Arg(250);
BENCHMARK(BM_MainsCancellerBlock)->Arg(10)->Arg(250);

}  // namespace
