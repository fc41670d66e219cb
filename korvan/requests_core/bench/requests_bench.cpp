// How long request 6 takes per examination (each deleted with its 781,025-byte BLOB and its
// indices in a transaction of its own), and the reply's way from the closing frame to a
// listening caller.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>

#include "korvan/requests_core/delete_all.h"
#include "korvan/requests_core/reply_channel.h"

namespace {

using namespace korvan;

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "korvan_requests_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

void BM_DeleteAllExaminationsOfAPatient(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto analysis =
        pulvek::decodeAnalysisBlob(std::vector<std::uint8_t>(pulvek::kAnalysisBlobBytes, 7));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const std::filesystem::path root = dir.path().toStdString();
        std::filesystem::create_directories(root / "DataBase");
        std::filesystem::create_directories(root / "DataBase1");
        auto tables = dictionary::Session::open(
            dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string()));
        if (!tables) {
            state.SkipWithError(tables.error().message.c_str());
            return;
        }
        dictionary::Session& t = **tables;
        for (int k = 0; k < count; ++k) {
            dictionary::InspectionRecord r;
            r.NUMBER = k % 2 ? "00001/24/П" : "00002/24/П";
            r.RESDATE = 81000 + k;
            r.RESTIME = 1;
            if (!t.inspections().insert(r, &*analysis)) state.SkipWithError("insert");
        }
        state.ResumeTiming();
        requests::DeleteAllRun run(t, "00001/24/П");
        while (run.step(1000) == requests::DeleteAllRun::State::Running) {
        }
        benchmark::DoNotOptimize(run.deleted());
    }
    // Items: the patient's examinations deleted (half of those stored).
    state.SetItemsProcessed(std::int64_t(state.iterations()) * (count / 2));
}
BENCHMARK(BM_DeleteAllExaminationsOfAPatient)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_ReplyToAListeningCaller(benchmark::State& state) {
    app();
    dictionary::ImportGroup group;
    group.RESDATE = 81484;
    group.COMMENT = "Комментарий";
    std::int32_t handle = 8800000;
    for (auto _ : state) {
        requests::ReplyListener listener(++handle);
        if (!listener.listen()) {
            state.SkipWithError("listen");
            return;
        }
        // The sender waits for the caller to take the message: it runs where a caller's
        // process would, beside this thread's event loop, which serves the listener.
        requests::SendOutcome sent;
        std::atomic<bool> done{false};
        std::thread sender([&] {
            sent = requests::sendReply(handle, 1, group);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sender.join();
        if (!sent.delivered || !listener.waitForReply(2000)) state.SkipWithError("no reply");
    }
}
BENCHMARK(BM_ReplyToAListeningCaller)->Unit(benchmark::kMicrosecond);

}  // namespace
