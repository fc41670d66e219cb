/*
 * Builds the shared test clinic. The constructor starts the small-screen application and makes the
 * demo folder from a fixed configuration text. It then wires the scripted session, services and an
 * acquisition library whose device is simulated on the scripted clock, adds the results, recording
 * and deletion entry points, and opens the dictionary tables from the folders. registry() makes
 * the registry frame when it is first needed and closeRegistry() tears it down after clearing the
 * windows kept behind. Results windows take the registry as parent. Time moves only through
 * runClock(), which steps the scripted timers in 10 ms steps and delivers posted events after
 * each.
 */
#include "clinic.h"

#include <stdexcept>

#include "korvan/recording/procedures.h"
#include "korvan/registry/persons_table.h"
#include "korvan/results/charts.h"
#include "korvan/shell/main_frame.h"
#include "platform/vasto2_sim.h"
#include "pulvek/exports.h"

namespace korvan::usability {

// Called first in the constructor's demo-folder lambda, so the application is obtained before the
// folder and before any widget.
QApplication& app() {
    return desktop::testing::smallScreenApplication("korvan_usability_tests");
}

// The class name is logged before the hook runs, so a hook that throws still leaves its entry.
// With no hook the dialog counts as rejected. A dialog the hook left visible is rejected here, so
// none stays open once run returns; the result is the hook's answer.
bool ModalLog::run(QDialog& dialog) {
    opened << QString::fromLatin1(dialog.metaObject()->className());
    const bool accepted = onExec && onExec(dialog);
    if (dialog.isVisible()) dialog.reject();
    return accepted;
}

// Members are built in declaration order: demo_ comes first from an immediately invoked lambda, so
// that scripted can be built on its root. The library's device factory captures this and reads
// scripted.clock only when the library asks for a device.
Clinic::Clinic()
    : demo_([] {
          app();
          auto d = seed::DemoFolder::make(
              "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=0\n");
          // A null folder becomes an exception, so a broken demo fails at construction and demo_
          // is never dereferenced empty.
          if (!d) throw std::runtime_error("the demo folder was not made");
          return d;
      }()),
      scripted(demo_->root() / "Korvan.INI", demo_->root()),
      session(scripted.session),
      services(session),
      library(windows, scripted.timers, ui,
              [this](std::string* problem) {
                  // Any error text goes to problem. The device is given scripted.clock, so its
                  // timing follows the clock that runClock() moves.
                  return platform::vasto2::makeDevice("sim:hr=68,rsa=55,slow=30,jitter=14,seed=7",
                                                      scripted.clock, problem);
              }),
      recordingServices(session, library),
      retro(services) {
    // The demo folder's today; a modal dialog goes to the log and its hook.
    scripted.desktop.todayValue = seed::DemoFolder::today();
    // Each dialog the scripted desktop would exec goes through ModalLog::run, which logs it and
    // returns the hook's answer.
    scripted.desktop.onExec = [this](QDialog& dialog) { return modals.run(dialog); };
    // These two folders match WorkDir and WorkDir1 of the configuration text. The table paths are
    // built from them, and they must exist before the tables open.
    session.globals().folders = {(root() / "DataBase").string(), (root() / "DataBase1").string()};
    session.buildTablePaths();
    session.globals().filters = scripted.settings.readFilters();
    // A failed open throws with the session's own message.
    auto opened = dictionary::Session::open(session.globals().tables);
    if (!opened) throw std::runtime_error(opened.error().message);
    tables_ = std::move(*opened);

    // Starts from the program's chart hooks and replaces only startReport, which records the
    // examination number in reportsStarted instead of starting a report.
    hooks = results::chartHooks();
    hooks.startReport = [this](results::ResultsWindow& w) {
        reportsStarted << QString::fromStdString(w.examination().inspection.record.NUMBER);
    };
    // The recording and deletion entries forward to the recording module with recordingServices.
    // The registry is registered with entries only after retro.fill has added its own.
    entries.viewExamination = results::viewExaminationEntry(services, hooks);
    entries.recordExamination = [this](
                                    QWidget* parent, dictionary::Session& tables,
                                    const dictionary::Stored<dictionary::PersonRecord>& patient) {
        return recording::recordExamination(recordingServices, parent, tables, patient);
    };
    entries.deleteExamination = [this](QWidget* parent, dictionary::Session& tables,
                                       dictionary::RowId examination) {
        return recording::deleteExamination(recordingServices, parent, tables, examination);
    };
    retro.fill(entries);
    registry::registerPersonsTable(services, entries);
}

Clinic::~Clinic() {
    // The registry frame and the windows behind it go first, and the acquisition library is
    // unloaded after them.
    closeRegistry();
    // A test that left the library loaded must not hand it to the next one.
    KillKorvanLibrary();
}

dictionary::Stored<dictionary::PersonRecord> Clinic::patient(const char* number) {
    // Both a failed fetch and a fetch that found no row throw with the number.
    auto p = tables_->persons().fetchByNumber(number);
    if (!p || !*p) throw std::runtime_error(std::string("no demo patient ") + number);
    return **p;
}

dictionary::RowId Clinic::latestExamination(const char* number) {
    // Asks for page 0 with one row and takes that row; an error or an empty page throws.
    auto rows = tables_->inspections().pageOfPatient(number, 0, 1);
    if (!rows || rows->empty())
        throw std::runtime_error(std::string("no examination of ") + number);
    return rows->front().id;
}

QWidget* Clinic::registry() {
    // The frame is shown and settled before the procedure starts. frame_ takes it only after
    // startProcedure returns, so an exception deletes the local frame and leaves frame_ empty.
    // Later calls reuse the frame.
    if (!frame_) {
        auto frame = std::make_unique<shell::MainFrame>(session);
        frame->show();
        settle();
        frame->startProcedure(QString::fromLatin1(registry::PersonsTable::kProcedure));
        frame_ = std::move(frame);
    }
    // Looked up on each call, so a registry closed inside a still-existing frame makes this throw.
    auto* r = frame_->findChild<registry::PersonsTable*>();
    if (!r) throw std::runtime_error("the registry did not open");
    return r;
}

void Clinic::dispose(std::unique_ptr<QWidget>& window) {
    // Hidden before deletion, as a closed window would be. The registry then closes too, so every
    // call ends with no frame.
    if (window) window->hide();
    window.reset();
    closeRegistry();
}

void Clinic::closeRegistry() {
    // behind is cleared before the frame because a results window kept there has the registry as
    // parent.
    behind.clear();
    frame_.reset();
}

std::unique_ptr<results::ResultsWindow> Clinic::resultsWindow(const char* number) {
    // patient() and latestExamination() throw for a number without demo data. registry() opens the
    // frame if needed and becomes the window's parent.
    auto w = std::make_unique<results::ResultsWindow>(services, *tables_, patient(number),
                                                      latestExamination(number), hooks, registry());
    if (!w->isOpen()) throw std::runtime_error("the results window did not open");
    return w;
}

void Clinic::runClock(std::int64_t ms) {
    // Moves in 10 ms steps and delivers posted events after each one. For example, ms=25 runs the
    // steps at 0, 10 and 20, advancing 30 ms, while zero or a negative ms does nothing.
    for (std::int64_t t = 0; t < ms; t += 10) {
        scripted.timers.advance(10);
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace korvan::usability
