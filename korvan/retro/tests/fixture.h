/*
 * Gives the retrospective window tests a service double and a fixture that builds a whole session
 * in a temporary folder. TestServices records each calendar, pick list and save dialog call and
 * answers from queues that the test fills beforehand. When a queue is empty it falls back to the
 * date passed in, an empty text or a cancel. RetroFixture's members are built in declaration
 * order: settings, timers on a virtual clock, the shell session wired to the scripted services,
 * then the services and the module. The constructor then creates the two data folders and builds
 * the table paths, and tables are opened lazily for addPatient and addExamination.
 */
#pragma once
// What the retrospective windows' tests share: one application on the offscreen platform, a
// temporary working folder with its data folders, scripted message boxes, services that answer
// the pickers, the save dialog and modal dialogs from the test, and examinations stored with
// real analysis BLOBs built from chosen indices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis_blob.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/retro/module.h"
#include "korvan/retro/result_queue.h"
#include "korvan/retro/services.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/testing/application.h"
#include "platform/testing/temporary_folder.h"
#include "platform/virtual_time.h"

namespace korvan::retro::test {

namespace fs = std::filesystem;

// Gives the application from the platform test helper under this binary's name; the fixture calls
// it each time it is built.
inline QApplication& app() {
    return platform::testing::application("korvan_retro_tests");
}

class TestServices final : public Services {
  public:
    using Services::Services;

    // Records the title and answers with the next queued day number, or with inDate once the queue
    // is empty.
    std::int32_t calendar(QWidget*, std::int32_t inDate, const QString& title,
                          std::int32_t) override {
        calendarTitles.push_back(title);
        if (calendarAnswers.empty()) return inDate;
        const std::int32_t d = calendarAnswers.front();
        calendarAnswers.pop_front();
        return d;
    }
    // Records the file name and width, and answers with the next queued text, or an empty one when
    // none is left.
    QString pickList(QWidget*, const QString& fileName, int sizeChars) override {
        pickListCalls.push_back({fileName, sizeChars});
        if (pickListAnswers.empty()) return {};
        const QString a = pickListAnswers.front();
        pickListAnswers.pop_front();
        return a;
    }
    std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filters,
                                    const QString& suggested) override {
        // The help page is taken from the parent widget, so tests can check what F1 in the dialog
        // would open.
        saveCalls.push_back({title, filters, suggested, shell::helpPageOf(parent)});
        if (saveAnswers.empty()) return std::nullopt;
        const QString a = saveAnswers.front();
        saveAnswers.pop_front();
        // A queued null QString is a cancel; an empty but non-null one is returned as a chosen
        // name.
        if (a.isNull()) return std::nullopt;
        return a;
    }
    // Modal dialogs go to the handlers queued, in order; a dialog without one is cancelled.
    bool exec(QDialog& dialog) override {
        // Counted before the queue is checked, so cancelled dialogs are counted too.
        ++dialogsRun;
        if (onExec.empty()) return false;
        auto handler = std::move(onExec.front());
        onExec.pop_front();
        return handler(dialog);
    }

    std::vector<QString> calendarTitles;
    std::deque<std::int32_t> calendarAnswers;
    std::vector<std::pair<QString, int>> pickListCalls;
    std::deque<QString> pickListAnswers;
    struct SaveCall {
        QString title, filters, suggested;
        QString helpPage;  // what F1 in the dialog opens
    };
    std::vector<SaveCall> saveCalls;
    std::deque<QString> saveAnswers;  // a null text answers "cancelled"
    std::deque<std::function<bool(QDialog&)>> onExec;
    int dialogsRun = 0;
};

// Its members are public so tests can script the message boxes, the clock and the services
// directly.
class RetroFixture {
  public:
    RetroFixture()
        : folder_(platform::testing::temporaryFolder()),
          settings(folder_ / "Korvan.INI"),
          timers(clock),
          session(settings, messages, chooser, help, timers),
          services(session),
          module(services) {
        // Makes sure the application exists before any test creates a window.
        app();
        session.setWorkingFolder(folder_);
        fs::create_directories(folder_ / "DataBase");
        fs::create_directories(folder_ / "DataBase1");
        // The two data folders become the session's data folders; buildTablePaths must run after
        // this so the table paths lie inside them.
        session.globals().folders = {(folder_ / "DataBase").string(),
                                     (folder_ / "DataBase1").string()};
        session.buildTablePaths();
    }

    const fs::path& folder() const { return folder_; }
    const dict::TablePaths& paths() const { return session.globals().tables; }

    // Opens the tables on first use and keeps them for later calls. A failure to open is reported
    // without stopping the test, and then s.value() is still called.
    dict::Session& tables() {
        if (!tables_) {
            auto s = dict::Session::open(paths());
            if (!s) ADD_FAILURE() << s.error().message;
            tables_ = std::move(s.value());
        }
        return *tables_;
    }

    dict::PersonRecord addPatient(const std::string& number, const std::string& surname,
                                  const std::string& name = "Иван",
                                  const std::string& patronymic = "",
                                  std::int32_t birthday = dict::dayNumber(1970, 5, 20),
                                  std::uint8_t sex = 1) {
        dict::PersonRecord p;
        p.NUMBER = number;
        p.FIRSTNAME = surname;
        p.SECONDNAME = name;
        p.LASTNAME = patronymic;
        p.BIRTHDAY = birthday;
        p.SEX = sex;
        // An insert failure is reported but not fatal; the record is returned either way, with the
        // values it was given.
        auto id = tables().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        return p;
    }

    // An examination stored with an analysis whose indices are `indices`; without analysis
    // when `withAnalysis` is false.
    dict::InspectionRecord addExamination(dict::InspectionRecord r,
                                          const dict::ExaminationIndices& indices = {},
                                          bool withAnalysis = true) {
        // Without an analysis the blob is empty; what it decodes to decides whether the insert
        // gets an analysis pointer or null.
        const auto blob = withAnalysis ? blobWith(indices) : std::vector<std::uint8_t>();
        const auto analysis = pulvek::decodeAnalysisBlob(blob);
        auto id = tables().inspections().insert(r, analysis ? &*analysis : nullptr);
        if (!id) ADD_FAILURE() << id.error().message;
        return r;
    }
    // A short form that stores only the number, date, time and MATO; every other index keeps its
    // default.
    dict::InspectionRecord addExamination(const std::string& number, std::int32_t date,
                                          std::int32_t time, double mato = 800) {
        dict::InspectionRecord r;
        r.NUMBER = number;
        r.RESDATE = date;
        r.RESTIME = time;
        dict::ExaminationIndices x;
        x.MATO = mato;
        return addExamination(r, x);
    }

    std::vector<QString> messageTexts() const { return messages.texts(); }

  private:
    // Declared before settings, which is built from folder_ in the initialiser list, so this order
    // must be kept.
    fs::path folder_;
    std::unique_ptr<dict::Session> tables_;

  public:
    settings::Settings settings;
    shell::ScriptedMessageBoxService messages;
    shell::ScriptedFolderChooser chooser;
    shell::RecordingHelpService help;
    // Must stay declared before timers, which is constructed from it.
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
    // Built from settings, messages, chooser, help and timers, all of which must be declared above
    // it.
    shell::Session session;
    TestServices services;
    // Built last, on services, which must stay declared before it.
    Module module;
};

}  // namespace korvan::retro::test
