// The program: its progress window, its exit statuses and messages, and the executable itself.
// The road from the main program's results window to the saved report is together/report's.

#include "ostrel/program.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <new>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "desktop/testing/window_fixture.h"
#include "dictionary/dates.h"
#include "dictionary/settings.h"
#include "exam/testing/stored_blob.h"
#include "ostrel/report_window.h"
#include "ostrel/testing/report_fixture.h"
#include "platform/testing/special_files.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using app::runProgram;
using testing::WorkingFolder;

const std::string kNumber = "00017/24/П";
// Day numbers are computed when asked: at static initialisation the calendar is not ready.
std::int32_t examinationDate() {
    return dictionary::dayNumber(2024, 3, 5);
}
const std::int32_t kTime = dictionary::clockValue(10, 15, 0);

QApplication& application() {
    return desktop::testing::app();
}

QStringList arguments(std::int32_t time = kTime) {
    return {QString::fromStdString(kNumber), QString::number(examinationDate()),
            QString::number(time), QStringLiteral("Korvan.INI")};
}

class Program : public ::testing::Test {
  protected:
    Program() {
        application();
        wf.addPatient(testing::patient(kNumber));
        const auto g = testing::chosenResult(3, {1, 0, 0, -1, 0}, 3);
        wf.addExamination(testing::examination(kNumber, examinationDate(), kTime),
                          exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
    }
    int run(const QStringList& args) {
        return runProgram(
            args, {desktop, wf.path(), [this](const fs::path& f) -> std::optional<std::string> {
                       shown.push_back(f);
                       return notShown;
                   }});
    }
    // The desktop's viewer itself, with `xdg-open` found (as a script of that body) or not.
    int runWithViewer(const QStringList& args, const std::optional<std::string>& opener) {
        const fs::path bin = wf.path() / "bin";
        fs::create_directories(bin);
        if (opener) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << *opener << "\n";
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin.string()));
        const int status = runProgram(args, {desktop, wf.path(), {}});
        qputenv("PATH", path);
        return status;
    }
    WorkingFolder wf;
    desktop::ScriptedDesktop desktop{app::kCaption};
    std::vector<fs::path> shown;
    std::optional<std::string> notShown;
};

TEST_F(Program, MakesTheReportShowsItAndEndsWithZero) {
    EXPECT_EQ(run(arguments()), app::kSaved);
    const fs::path out = fs::absolute(wf.path() / "Ostrel.doc");
    EXPECT_TRUE(fs::is_regular_file(out));
    EXPECT_EQ(shown, std::vector<fs::path>{out});
    EXPECT_TRUE(desktop.shown().empty());
    // The window's place is kept in the main program's settings file.
    const dictionary::settings::Settings s(wf.path() / "Korvan.INI");
    EXPECT_TRUE(s.fetchPlacement(app::ReportWindow::kSection).has_value());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().empty() ||
                std::none_of(QApplication::topLevelWidgets().begin(),
                             QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }))
        << "the window closed itself";
}

// A report that is saved but cannot be shown (no viewer on this desktop) is not a silent
// failure: the operator reads what failed and where the report is; the report stays and the
// program still ends with 0.
TEST_F(Program, ASavedReportThatCannotBeShownIsToldWithItsFile) {
    const fs::path out = fs::absolute(wf.path() / "Ostrel.doc");
    struct Case {
        const char* what;
        std::optional<std::string> opener;  // the body of xdg-open; none: not there
        const char* reason;
    };
    const Case cases[] = {
        {"no xdg-open", std::nullopt, "не найдена программа xdg-open"},
        {"no viewer for the file", "exit 3", "нет программы для просмотра таких документов"},
        {"the viewer fails", "exit 4", "программа просмотра не открыла документ (xdg-open: код 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.clear();
        fs::remove_all(wf.path() / "bin");
        EXPECT_EQ(runWithViewer(arguments(), c.opener), app::kSaved);
        EXPECT_TRUE(fs::is_regular_file(out));
        ASSERT_EQ(desktop.shown().size(), 1u);
        const auto& box = desktop.shown()[0];
        EXPECT_TRUE(box.text.startsWith("Отчет сохранен, но показать его не удалось: "))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.reason))) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\nОтчет: ") + QString::fromStdString(out)))
            << box.text.toStdString();
        EXPECT_EQ(box.icon, desktop::MessageIcon::Exclamation);
    }
    // An opener that takes the file says nothing.
    desktop.clear();
    EXPECT_EQ(runWithViewer(arguments(), "exit 0"), app::kSaved);
    EXPECT_TRUE(desktop.shown().empty());

    // Whatever shows the report has the last word on why it could not.
    desktop.clear();
    notShown = "своя причина";
    EXPECT_EQ(run(arguments()), app::kSaved);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text,
              QStringLiteral("Отчет сохранен, но показать его не удалось: своя причина.\nОтчет: ") +
                  QString::fromStdString(out));
}

TEST_F(Program, AMissingExaminationIsToldAndEndsNonZeroWithoutAReport) {
    EXPECT_EQ(run(arguments(kTime + 1)), app::kNoReport);
    ASSERT_EQ(desktop.shown().size(), 1u);
    const auto& box = desktop.shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("Обследование пациента «00017/24/П» от 05.03.2024 10:15:00 "
                                       "не найдено. Отчет не создан."));
    EXPECT_EQ(box.caption, app::kCaption);
    EXPECT_EQ(box.icon, desktop::MessageIcon::Exclamation);
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(Program, NoOrMalformedArgumentsShowNothing) {
    for (const QStringList& args :
         {QStringList{}, QStringList{QString::fromStdString(kNumber)},
          QStringList{QString::fromStdString(kNumber), QStringLiteral("05.03.2024"),
                      QStringLiteral("10:15")}}) {
        EXPECT_EQ(run(args), app::kNoRequest) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(desktop.shown().empty());
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    const dictionary::settings::Settings s(wf.path() / "Korvan.INI");
    EXPECT_FALSE(s.fetchPlacement(app::ReportWindow::kSection).has_value()) << "no window opened";
}

// The executable itself: without a request it ends at once, with status 2 and nothing written.
TEST_F(Program, TheExecutableEndsAtOnceWithoutARequest) {
    for (const QStringList& args :
         {QStringList{},
          QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("2")}}) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(wf.path().string()));
        p.start(QStringLiteral(OSTREL_PROGRAM), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), app::kNoRequest) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    EXPECT_FALSE(fs::exists(wf.path() / "Korvan.log")) << "an empty command line opens nothing";
}

// What the operator is told and the log keeps when the report cannot be made for a settings
// file that is no file, or for memory that ran out.
class FaultProgram : public Program {
  protected:
    std::string logged() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path logFile = wf.path() / dictionary::settings::kLogFileName;
    desktop::LogFile log{logFile};
};

// A stored analysis whose every REAL holds 1e308 (what ended the program with SIGFPE in the
// norms): refused with the damaged-analysis message and status 1.
TEST_F(FaultProgram, ADamagedAnalysisIsToldAndEndsWithOneWithoutAReport) {
    const auto stored = wf.tables().inspections().fetchByKey(kNumber, examinationDate(), kTime);
    ASSERT_TRUE(stored && *stored);
    auto groups = wf.tables().inspections().readAnalysis((*stored)->id);
    ASSERT_TRUE(groups);
    exam::testing::damageEveryReal(*groups->korvan, groups->extremum, 1e308);
    wf.replaceBlob((*stored)->id, exam::testing::blobOf(*groups->korvan, groups->extremum));

    EXPECT_EQ(run(arguments()), app::kNoReport);
    static_assert(app::kNoReport == 1);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text,
              QStringLiteral("Нарушение структуры данных: результаты обследования «00017/24/П» "
                             "от 05.03.2024 10:15:00 не читаются. Отчет не создан."));
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(FaultProgram, ASettingsFileThatIsNoFileIsToldAndLogged) {
    platform::testing::SpecialFiles special;
    for (const fs::path& settings : {fs::path("/dev/zero"), special.fifo()}) {
        SCOPED_TRACE(settings.string());
        QStringList args = arguments();
        args.back() = QString::fromStdString(settings.string());
        EXPECT_EQ(run(args), app::kNoReport);
        ASSERT_FALSE(desktop.shown().empty());
        EXPECT_EQ(desktop.shown().back().text,
                  QString::fromStdString("Файл настроек " + settings.string() +
                                         " не читается. Отчет не создан."));
        EXPECT_NE(logged().find("\"" + settings.string() + "\" is a "), std::string::npos)
            << logged();
    }
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(FaultProgram, MemoryThatRunsOutIsToldAndLogged) {
    const int status = runProgram(
        arguments(), {desktop, wf.path(), [](const fs::path&) -> std::optional<std::string> {
                          throw std::bad_alloc();
                      }});
    EXPECT_EQ(status, app::kNoReport);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text,
              QStringLiteral("Недостаточно памяти для построения отчета. Отчет не создан."));
    EXPECT_NE(logged().find("out of memory"), std::string::npos) << logged();
}

TEST(ReportWindow, ShowsItsStagesAndStaysOpenUntilTheReportIsDone) {
    application();
    app::ReportWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Подготовка отчета"));
    EXPECT_TRUE(w.findChildren<QPushButton*>().empty()) << "no buttons";
    EXPECT_EQ(w.progress()->minimum(), 0);
    EXPECT_EQ(w.progress()->maximum(), 4);
    w.showStage(QStringLiteral("Состояние"), 2);
    EXPECT_EQ(w.message()->text(), QStringLiteral("Состояние"));
    EXPECT_EQ(w.progress()->value(), 2);
    EXPECT_FALSE(w.close()) << "not while the report is made";
    EXPECT_TRUE(w.isVisible());
    w.setFinished();
    EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace ostrel
