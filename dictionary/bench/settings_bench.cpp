// The settings the frame reads when it opens, from a settings file of 50 MB (window sections
// of years of use, list formats, foreign sections): the file is read once, not once a key.
// Target: the frame's readings < 1 s.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "dictionary/settings.h"

namespace fs = std::filesystem;
using namespace dictionary::settings;

namespace {

const fs::path& bigFile() {
    static const fs::path file = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("korvan_settings_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream out(dir / kFileName, std::ios::binary);
        std::size_t written = 0;
        for (int i = 0; written < 50u * 1024 * 1024; ++i) {
            const std::string section = "[Window" + std::to_string(i) +
                                        "]\nMaximize=No\nMinimize=No\nXPos=10\nYPos=20\nWidth=640\n"
                                        "Height=480\nListFormat=" +
                                        std::string(300, 'x') + "\n";
            out << section;
            written += section.size();
        }
        out << "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n[Main]\nXPos=1\nYPos=2\n"
               "Width=800\nHeight=600\n";
        out.close();
        // As a file of an earlier run: its times are settled.
        fs::last_write_time(dir / kFileName,
                            fs::last_write_time(dir / kFileName) - std::chrono::hours(1));
        return dir / kFileName;
    }();
    return file;
}

void BM_FrameOpeningReadsOfA50MbSettingsFile(benchmark::State& state) {
    const fs::path& file = bigFile();
    for (auto _ : state) {
        Settings s(file);
        benchmark::DoNotOptimize(s.fetchPlacement(section::kMain));
        benchmark::DoNotOptimize(s.openDataFolders());
        benchmark::DoNotOptimize(s.readConfigOptions());
        benchmark::DoNotOptimize(s.readFilters());
        benchmark::DoNotOptimize(s.readTrace());
        benchmark::DoNotOptimize(s.readList(section::kPersonsTable, "design"));
    }
}
BENCHMARK(BM_FrameOpeningReadsOfA50MbSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// A window's place saved into the same file: one rewrite of it.
void BM_SaveAWindowPlaceInA50MbSettingsFile(benchmark::State& state) {
    Settings s(bigFile());
    int x = 0;
    for (auto _ : state) {
        auto r = s.updatePlacement(section::kMain, WindowPlacement{false, false, ++x, 2, 800, 600});
        if (!r) state.SkipWithError(r.message.c_str());
    }
}
BENCHMARK(BM_SaveAWindowPlaceInA50MbSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
