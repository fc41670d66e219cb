#pragma once
// What the usability tests share: one application on a 1024x768 screen of the offscreen
// platform (a clinic's small desk monitor) with the programs' window habits installed, and a
// clinic to open the windows on: the demo working folder a new user gets, the shell's scripted
// session over it, the registry's, retrospective and recording services (whose modal dialogs
// the tests see instead of running them) and the acquisition library on a virtual clock with a
// simulated patient.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/testing/small_screen.h"
#include "dictionary/session.h"
#include "korvan/recording/services.h"
#include "korvan/results/results_window.h"
#include "korvan/retro/module.h"
#include "korvan/shell/entry_points.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/services.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "seed/demo_folder.h"

namespace korvan::usability {

// The application on the small screen (desktop/testing/small_screen.h).
QApplication& app();
using desktop::testing::settle;
using desktop::testing::showActiveSettled;

// A modal dialog as the tests meet it: what opened, in order, and a hook that acts on each
// while it is shown (it is closed afterwards when the hook leaves it open).
struct ModalLog {
    QStringList opened;  // each dialog's class name
    std::function<bool(QDialog&)> onExec;
    bool run(QDialog& dialog);
};

// Programs the windows start are noted, not started.
class ClinicServices final : public shell::Services {
  public:
    using Services::Services;
    bool startProgram(const QString& program, const QStringList&, const QString&) override {
        started.push_back(program);
        return true;
    }
    QStringList started;
};

class Clinic {
  public:
    Clinic();
    ~Clinic();
    Clinic(const Clinic&) = delete;
    Clinic& operator=(const Clinic&) = delete;

    const std::filesystem::path& root() const { return demo_->root(); }
    dictionary::Session& tables() { return *tables_; }
    // A demo patient (seed::demo_patients) and his latest examination.
    dictionary::Stored<dictionary::PersonRecord> patient(const char* number);
    dictionary::RowId latestExamination(const char* number);

    // The registry in a frame of its own, as the program opens it: the parent of the windows
    // it opens. Both live until closeRegistry() (call it once those windows are gone).
    QWidget* registry();
    void closeRegistry();
    // Done with a window: it is hidden (as a closed window is, before anything deletes it) and
    // deleted, then the registry behind it closes.
    void dispose(std::unique_ptr<QWidget>& window);
    // Windows behind the one under test (a results window behind its ECG viewer), deleted by
    // closeRegistry() before the registry.
    std::vector<std::unique_ptr<QWidget>> behind;
    // Results, with the charts, F2 and the report button as the program wires them, opened
    // over the registry; the report button notes what it would start.
    std::unique_ptr<results::ResultsWindow> resultsWindow(const char* number);
    // Moves the virtual clock on: the acquisition library's timers run and its messages arrive.
    void runClock(std::int64_t ms);

  private:
    std::unique_ptr<seed::DemoFolder> demo_;

  public:
    shell::ScriptedSession scripted;
    shell::Session& session;
    ModalLog modals;
    ClinicServices services;
    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    recording::LibraryHost library;
    recording::Services recordingServices;
    retro::Module retro;
    results::ResultsHooks hooks;
    QStringList reportsStarted;  // examinations the report button was pressed for
    shell::EntryPoints entries;

  private:
    std::unique_ptr<dictionary::Session> tables_;
    std::unique_ptr<QWidget> frame_;
};

}  // namespace korvan::usability
