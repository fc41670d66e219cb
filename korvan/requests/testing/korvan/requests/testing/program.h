#pragma once
// The program as the start-up wires it, in the test's process and on the offscreen platform:
// a working folder with the shipped knowledge base and a patient folder, the settings file
// pointing at both, the frame, the registry's entries, the recording, results and
// retrospective windows and the request runner, with scripted message boxes and dialogs and
// the acquisition library on a virtual clock. The test plays the calling program: it writes
// the request file and listens for the reply.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/settings.h"
#include "korvan/recording/procedures.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/requests/request_runner.h"
#include "korvan/requests_core/reply_channel.h"
#include "korvan/requests_core/testing/tables.h"
#include "korvan/results/results_window.h"
#include "korvan/retro/module.h"
#include "korvan/shell/entry_points.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/testing/application.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"
#include "seed/seed.h"

namespace korvan::requests::testing {

namespace fs = std::filesystem;

inline QApplication& app() {
    return platform::testing::application("korvan_requests_tests");
}

// Processes events until the condition holds or `ms` have passed; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

// The calling program on a thread of its own, as it is in a process of its own: the frame
// sends its reply from the test's thread and waits for the caller to take it, which a
// listener served by that same thread could not do.
class CallerThread {
  public:
    explicit CallerThread(std::int32_t handle)
        : thread_(QThread::create([this, handle] { serve(handle); })) {
        thread_->start();
        std::unique_lock<std::mutex> lock(m_);
        started_.wait(lock, [this] { return ready_; });
    }
    ~CallerThread() {
        stop_ = true;
        thread_->wait();
    }
    CallerThread(const CallerThread&) = delete;
    CallerThread& operator=(const CallerThread&) = delete;

    bool listening() const {
        std::lock_guard<std::mutex> lock(m_);
        return listening_;
    }
    std::optional<ReceivedReply> reply() const {
        std::lock_guard<std::mutex> lock(m_);
        return reply_;
    }
    // Serves the test thread's events meanwhile: the program runs on them.
    bool waitForReply(int ms) {
        return waitUntil([this] { return reply().has_value(); }, ms);
    }

  private:
    void serve(std::int32_t handle) {
        ReplyListener listener(handle);
        const bool ok = listener.listen();
        {
            std::lock_guard<std::mutex> lock(m_);
            listening_ = ok;
            ready_ = true;
        }
        started_.notify_all();
        QEventLoop loop;
        QObject::connect(&listener, &ReplyListener::replyArrived, &loop, [&] {
            std::lock_guard<std::mutex> lock(m_);
            reply_ = listener.reply();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (stop_) loop.quit();
        });
        poll.start(10);
        loop.exec();
        listener.close();
    }

    std::unique_ptr<QThread> thread_;
    mutable std::mutex m_;
    std::condition_variable started_;
    bool ready_ = false;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::optional<ReceivedReply> reply_;
};

// Two replies carry the same result arrays: the channel values of the same test.
inline void expectSameResultArrays(const dictionary::ImportGroup& got,
                                   const dictionary::ImportGroup& want) {
    EXPECT_EQ(got.REZULT2, want.REZULT2);
    EXPECT_EQ(got.REZULT3, want.REZULT3);
    EXPECT_EQ(got.REZULT4, want.REZULT4);
    EXPECT_EQ(got.REZULT7, want.REZULT7);
    EXPECT_EQ(got.REZULT121, want.REZULT121);
    EXPECT_EQ(got.REZULT121_1, want.REZULT121_1);
    EXPECT_EQ(got.REZULT122, want.REZULT122);
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of one section of an INI file as they stand in it.
inline std::vector<std::string> sectionLines(const fs::path& ini, const std::string& section) {
    std::vector<std::string> out;
    std::istringstream in(slurp(ini));
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside && !line.empty()) out.push_back(line);
    }
    return out;
}

// The shipped knowledge base, built once per run and copied into each working folder.
inline const fs::path& knowledgeBase() {
    static const fs::path built = [] {
        static QTemporaryDir dir;
        fs::path out = fs::path(dir.path().toStdString()) / "DataBase1";
        fs::create_directories(out);
        seed::BuildOptions o;
        o.sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data";
        o.outDir = out;
        std::vector<std::string> log;
        const auto st = seed::buildKnowledge(o, log);
        if (!st) ADD_FAILURE() << st.error().message;
        return out;
    }();
    return built;
}

// The analysis BLOB of an examination recorded by the acquisition library (the demo folder's
// first), made once per run.
inline const std::vector<std::uint8_t>& analysedBlob() {
    static const std::vector<std::uint8_t> blob = [] {
        static QTemporaryDir dir;
        const fs::path demo = dir.path().toStdString();
        std::vector<std::string> log;
        const auto st = seed::prepareDemo(demo, fs::path(KORVAN_SOURCE_DIR) / "data", log);
        if (!st) ADD_FAILURE() << st.error().message;
        auto s = dictionary::Session::open(
            dictionary::tablePaths((demo / "DataBase").string(), (demo / "DataBase1").string()));
        std::vector<std::uint8_t> out;
        if (!s) return out;
        auto rows = (*s)->inspections().pageByDate(0, 1);
        if (rows && !rows->empty()) {
            auto b = (*s)->inspections().readBlob(rows->front().id);
            if (b) out = *b;
        }
        if (out.empty()) ADD_FAILURE() << "the demo folder holds no analysed examination";
        return out;
    }();
    return blob;
}

// A working folder: DataBase (empty) and DataBase1 (the shipped knowledge base), and
// Korvan.INI naming both by their full paths.
class WorkFolder {
  public:
    WorkFolder() : root_(dir_.path().toStdString()), tables(root_) {
        app();  // before anything listens for a reply
        fs::copy(knowledgeBase(), root_ / "DataBase1",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        writeFile("Korvan.INI", "[Config]\nWorkDir=" + (root_ / "DataBase").string() +
                                    "\nWorkDir1=" + (root_ / "DataBase1").string() +
                                    "\nAboutMode=0\n");
    }
    const fs::path& root() const { return root_; }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    // A request file "Request.ini" in the folder.
    void writeRequest(std::int32_t handle, std::int32_t request, const std::string& number,
                      std::int32_t resdate = 0, std::int32_t restime = 0,
                      const std::string& more = {}) const {
        writeFile("Request.ini", "[PastParam]\nHandle=" + std::to_string(handle) + "\nRequest=" +
                                     std::to_string(request) + "\nPersonNumber=" + number +
                                     "\nResdate=" + std::to_string(resdate) +
                                     "\nRestime=" + std::to_string(restime) + "\n" + more);
    }

  private:
    QTemporaryDir dir_;
    fs::path root_;

  public:
    Tables tables;
};

// A reply handle no other test of the run uses.
inline std::int32_t freshHandle() {
    static std::atomic<std::int32_t> next{0};
    return 7100000 + std::int32_t(::getpid() % 1000) * 1000 + next++;
}

class Program {
  public:
    explicit Program(WorkFolder& folder,
                     std::string device = "sim:preset=plain,hr=70,rsa=40,seed=5")
        : folder_(folder),
          deviceDescription_(std::move(device)),
          settings(folder.root() / "Korvan.INI"),
          timers(clock),
          session(settings, desktop, help, timers),
          retroServices(session),
          host(windows, timers, ui,
               [this](std::string* problem) {
                   return platform::vasto2::makeDevice(deviceDescription_, clock, problem);
               }),
          recordingServices(session, host),
          retro(retroServices),
          runner(session, retroServices, recordingServices, hooks, retro) {
        app();
        session.setWorkingFolder(folder.root());
        entries.viewExamination = results::viewExaminationEntry(retroServices, hooks);
        entries.recordExamination =
            [this](QWidget* parent, dictionary::Session& tables,
                   const dictionary::Stored<dictionary::PersonRecord>& patient) {
                return recording::recordExamination(recordingServices, parent, tables, patient);
            };
        retro.fill(entries);
        runner.install();
    }
    ~Program() {
        frame.reset();
        // A test that left the library loaded must not hand it to the next one.
        KillKorvanLibrary();
    }

    // The program started with the command line: the frame opens and runs the request.
    void start(std::vector<std::string> arguments = {"korvan", "ini=Request"}) {
        session.setArguments(std::move(arguments));
        frame = std::make_unique<shell::MainFrame>(session);
        frame->show();
        EXPECT_TRUE(waitUntil([&] { return session.mainThread() != nullptr; }));
        QCoreApplication::processEvents();
    }
    bool frameClosed() {
        return waitUntil([&] { return !frame->isVisible(); }, 5000);
    }

    // One step of a live recording: the virtual clock moves on, the library's messages arrive.
    void step(std::int64_t ms = 10) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            timers.advance(10);
            QCoreApplication::sendPostedEvents();
        }
    }
    // Ends the running test at once with the analysis of a series that covers `coveredMs` of
    // a two-minute test (95 % and more is a usable test, 50 % an unusable one).
    static void endTestCovering(std::int32_t coveredMs) {
        std::vector<pulvek::Long> rr;
        for (std::int32_t t = 0; t + 1000 <= coveredMs; t += 1000)
            rr.push_back(980 + (t / 1000) % 5 * 10);
        pulvek::completeWithSeries(rr, 120000, 1, 40);
        QCoreApplication::sendPostedEvents();
    }

    std::vector<QString> messageTexts() const { return desktop.texts(); }

  private:
    WorkFolder& folder_;
    std::string deviceDescription_;

  public:
    dictionary::settings::Settings settings;
    desktop::ScriptedDesktop desktop{shell::kProductTitle};
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
    shell::Session session;
    shell::Services retroServices;
    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    recording::LibraryHost host;
    recording::Services recordingServices;
    retro::Module retro;
    results::ResultsHooks hooks;
    shell::EntryPoints entries;
    RequestRunner runner;
    std::unique_ptr<shell::MainFrame> frame;
};

}  // namespace korvan::requests::testing
