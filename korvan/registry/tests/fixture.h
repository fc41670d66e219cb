#pragma once
// What the registry's window tests share: one application object on the offscreen platform,
// a temporary working folder with its two data folders and settings file, scripted message
// boxes, and services that answer the pickers, the file dialog and modal dialogs from the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/registry/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/testing/application.h"
#include "platform/testing/temporary_folder.h"
#include "platform/virtual_time.h"

namespace korvan::registry::test {

namespace fs = std::filesystem;

inline QApplication& app() {
    return platform::testing::application("korvan_registry_tests");
}

// Services whose pickers and windows are the test's: the calendar answers from its queue (or
// as cancelled), the synthesis library's windows are noted, started programs noted and started.
class TestServices final : public Services {
  public:
    using Services::Services;

    std::int32_t calendar(QWidget*, std::int32_t inDate, const QString& title,
                          std::int32_t setDate) override {
        calendarCalls.push_back({inDate, title, setDate});
        if (calendarAnswers.empty()) return inDate;
        const std::int32_t d = calendarAnswers.front();
        calendarAnswers.pop_front();
        return d;
    }
    void viewLomtanInfo(QWidget*, const platform::lomtan::PassGroup& pass) override {
        lomtanWindows.push_back(pass);
    }
    void viewLevelInfo(QWidget*, const platform::lomtan::PassGroup& pass,
                       const std::array<double, platform::lomtan::kChannels>& values,
                       int node) override {
        levelWindows.push_back({pass, values, node});
    }
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        started.push_back({program, arguments, workingFolder});
        return Services::startProgram(program, arguments, workingFolder);
    }

    struct CalendarCall {
        std::int32_t inDate;
        QString title;
        std::int32_t setDate;
    };
    std::vector<CalendarCall> calendarCalls;
    std::deque<std::int32_t> calendarAnswers;
    std::vector<platform::lomtan::PassGroup> lomtanWindows;
    struct LevelWindow {
        platform::lomtan::PassGroup pass;
        std::array<double, platform::lomtan::kChannels> values;
        int node;
    };
    std::vector<LevelWindow> levelWindows;
    struct Start {
        QString program;
        QStringList arguments;
        QString folder;
    };
    std::vector<Start> started;
};

// Types text into a widget key by key (QTest's own typing knows only ASCII keys).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Shows a window and makes it the active one, so that focus and shortcuts work as on a desktop.
inline void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "window did not become active";
}

// Whether the buttons the handler pressed left the dialog accepted.
inline bool accepted(QDialog& d) {
    return d.result() == QDialog::Accepted;
}

class RegistryFixture {
  public:
    RegistryFixture()
        : folder_(platform::testing::temporaryFolder()),
          settings(folder_ / "Korvan.INI"),
          timers(clock),
          session(settings, desktop, help, timers),
          services(session) {
        app();
        desktop.todayValue = dict::dayNumber(2007, 3, 14);
        session.setWorkingFolder(folder_);
        fs::create_directories(folder_ / "DataBase");
        fs::create_directories(folder_ / "DataBase1");
        session.globals().folders = {(folder_ / "DataBase").string(),
                                     (folder_ / "DataBase1").string()};
        session.buildTablePaths();
    }

    const fs::path& folder() const { return folder_; }
    fs::path ini() const { return folder_ / "Korvan.INI"; }
    const dict::TablePaths& paths() const { return session.globals().tables; }

    // A session of the test's own on the same files (what another window would open).
    dict::Session& tables() {
        if (!tables_) {
            auto s = dict::Session::open(paths());
            if (!s) ADD_FAILURE() << s.error().message;
            tables_ = std::move(s.value());
        }
        return *tables_;
    }

    // Closes the test's own session, so that the files are left to the window under test.
    void resetTables() { tables_.reset(); }

    dict::RowId addPatient(const std::string& number, const std::string& surname,
                           const std::string& name = "Иван", const std::string& patronymic = "",
                           std::int32_t birthday = dict::dayNumber(1970, 5, 20)) {
        dict::PersonRecord p;
        p.NUMBER = number;
        p.FIRSTNAME = surname;
        p.SECONDNAME = name;
        p.LASTNAME = patronymic;
        p.BIRTHDAY = birthday;
        auto id = tables().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }

    dict::RowId addExamination(const std::string& number, std::int32_t date, std::int32_t time,
                               const std::string& comment = {}) {
        dict::InspectionRecord r;
        r.NUMBER = number;
        r.RESDATE = date;
        r.RESTIME = time;
        r.COMMENT = comment;
        auto id = tables().inspections().insert(r, {});
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }

    // The ICD-10 catalogue file from (code, level, name) rows in catalogue order.
    void writeCatalogue(const std::vector<dict::Mkb10Record>& rows) {
        auto b = dict::DatabaseBuilder::create(paths().mkb10, dict::FileKind::Mkb10);
        ASSERT_TRUE(b) << b.error().message;
        for (const auto& r : rows) ASSERT_TRUE((*b)->add(r));
        ASSERT_TRUE((*b)->finish(true));
        tables_.reset();  // sessions attach the catalogue when they open
    }

    dict::RowId addCity(const std::string& name, std::int16_t lonDeg, std::int16_t lonMin,
                        std::int16_t latDeg, std::int16_t latMin) {
        auto id = tables().cities().insert({name, lonDeg, lonMin, latDeg, latMin, 0});
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }

    // The texts of every message box shown so far.
    std::vector<QString> messageTexts() const { return desktop.texts(); }

  private:
    fs::path folder_;
    std::unique_ptr<dict::Session> tables_;

  public:
    settings::Settings settings;
    desktop::ScriptedDesktop desktop{shell::kProductTitle};
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers;
    shell::Session session;
    TestServices services;
};

// The ICD-10 fixture of the picker tests: two chapters with blocks, categories, subcategories.
inline std::vector<dict::Mkb10Record> smallCatalogue() {
    const std::tuple<const char*, int, const char*> rows[] = {
        {"I", 1, "НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ"},
        {"A00-09", 2, "КИШЕЧНЫЕ ИНФЕКЦИИ"},
        {"A00", 3, "Холера"},
        {"A00.0", 4, "Холера, вызванная холерным вибрионом 01, биовар cholerae"},
        {"A00.1", 4, "Холера, вызванная холерным вибрионом 01, биовар eltor"},
        {"A01", 3, "Тиф и паратиф"},
        {"A01.0", 4, "Брюшной тиф"},
        {"IX", 1, "БОЛЕЗНИ СИСТЕМЫ КРОВООБРАЩЕНИЯ"},
        {"I10-15", 2, "БОЛЕЗНИ, ХАРАКТЕРИЗУЮЩИЕСЯ ПОВЫШЕННЫМ КРОВЯНЫМ ДАВЛЕНИЕМ"},
        {"I10", 3, "Эссенциальная [первичная] гипертензия"},
        {"I11", 3, "Гипертензивная болезнь сердца"},
        {"I11.0", 4, "Гипертензивная болезнь сердца с застойной сердечной недостаточностью"},
        {"I20-25", 2, "ИШЕМИЧЕСКАЯ БОЛЕЗНЬ СЕРДЦА"},
        {"I20", 3, "Стенокардия [грудная жаба]"},
    };
    std::vector<dict::Mkb10Record> out;
    for (const auto& [code, level, name] : rows) out.push_back({code, name, level, 0, 0});
    return out;
}

}  // namespace korvan::registry::test
