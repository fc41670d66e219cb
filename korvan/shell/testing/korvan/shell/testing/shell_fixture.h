#pragma once
// What the tests of the main program's windows share, over the desktop's working folder of a
// window test (desktop/testing/window_fixture.h): the shell's session on that folder, its two
// data folders with a connection of the test's own to their tables, and services whose
// calendar, synthesis windows and started programs are the test's.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "desktop/testing/window_fixture.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/lomtan.h"

namespace korvan::shell::testing {

using desktop::testing::accepted;
using desktop::testing::app;
using desktop::testing::showActive;
using desktop::testing::typeText;

// The shell's session on the working folder; message boxes carry the product's title.
class ShellFixture : public desktop::testing::WindowFixture {
  public:
    ShellFixture() : WindowFixture(kProductTitle), session(settings, desktop, help, timers) {
        session.setWorkingFolder(folder());
    }

    // The data folders DataBase and DataBase1, made and named in the session, whose tables the
    // windows open.
    void useDataFolders() {
        std::filesystem::create_directories(folder() / "DataBase");
        std::filesystem::create_directories(folder() / "DataBase1");
        session.globals().folders = {(folder() / "DataBase").string(),
                                     (folder() / "DataBase1").string()};
        session.buildTablePaths();
    }
    const dictionary::TablePaths& paths() const { return session.globals().tables; }

    // A connection of the test's own to the tables (what another window would open).
    dictionary::Session& tables() {
        if (!tables_) {
            auto s = dictionary::Session::open(paths());
            if (!s) ADD_FAILURE() << s.error().message;
            tables_ = std::move(s.value());
        }
        return *tables_;
    }
    // Closes it, so that the files are left to the window under test.
    void resetTables() { tables_.reset(); }

    // The texts of every message box shown so far.
    std::vector<QString> messageTexts() const { return desktop.texts(); }

    Session session;

  private:
    std::unique_ptr<dictionary::Session> tables_;
};

// Services whose calendar answers from its queue (or as cancelled), whose synthesis windows
// are noted instead of opened, and whose started programs are noted (and started).
class ScriptedServices final : public Services {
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
    // The titles of the calendars opened, in order.
    std::vector<QString> calendarTitles() const {
        std::vector<QString> out;
        for (const CalendarCall& c : calendarCalls) out.push_back(c.title);
        return out;
    }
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

// The data folders with their tables, and the scripted services; today is 14 March 2007.
class TablesFixture : public ShellFixture {
  public:
    TablesFixture() {
        useDataFolders();
        desktop.todayValue = dictionary::dayNumber(2007, 3, 14);
    }

    ScriptedServices services{session};
};

}  // namespace korvan::shell::testing
