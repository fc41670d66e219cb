// The program: its progress window, its exit statuses and messages, the executable itself, and
// the whole road from the results window's report button to the saved report.

#include "program.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <new>

#include "analysed.h"
#include "dictionary/dates.h"
#include "dictionary/settings.h"
#include "fixture.h"
#include "korvan/results/report_launch.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/log.h"
#include "korvan/shell/message_box.h"
#include "platform/testing/special_files.h"
#include "report_fixture.h"
#include "report_window.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
namespace dict = korvan::dict;
using app::runProgram;
using testing::WorkingFolder;
namespace shell = korvan::shell;

const std::string kNumber = "00017/24/П";
// Day numbers are computed when asked: at static initialisation the calendar is not ready.
std::int32_t examinationDate() {
    return dict::dayNumber(2024, 3, 5);
}
const std::int32_t kTime = dict::clockValue(10, 15, 0);

QApplication& application() {
    return korvan::registry::test::app();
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
                          korvan::exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
    }
    int run(const QStringList& args) {
        return runProgram(args,
                          {messages, wf.path(), [this](const fs::path& f) { shown.push_back(f); }});
    }
    WorkingFolder wf;
    shell::ScriptedMessageBoxService messages;
    std::vector<fs::path> shown;
};

TEST_F(Program, MakesTheReportShowsItAndEndsWithZero) {
    EXPECT_EQ(run(arguments()), app::kSaved);
    const fs::path out = fs::absolute(wf.path() / "Ostrel.doc");
    EXPECT_TRUE(fs::is_regular_file(out));
    EXPECT_EQ(shown, std::vector<fs::path>{out});
    EXPECT_TRUE(messages.shown().empty());
    // The window's place is kept in the main program's settings file.
    const korvan::settings::Settings s(wf.path() / "Korvan.INI");
    EXPECT_TRUE(s.fetchPlacement(app::ReportWindow::kSection).has_value());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().empty() ||
                std::none_of(QApplication::topLevelWidgets().begin(),
                             QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }))
        << "the window closed itself";
}

TEST_F(Program, AMissingExaminationIsToldAndEndsNonZeroWithoutAReport) {
    EXPECT_EQ(run(arguments(kTime + 1)), app::kNoReport);
    ASSERT_EQ(messages.shown().size(), 1u);
    const auto& box = messages.shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("Обследование пациента «00017/24/П» от 05.03.2024 10:15:00 "
                                       "не найдено. Отчет не создан."));
    EXPECT_EQ(box.caption, shell::kProductTitle);
    EXPECT_EQ(box.icon, shell::MessageIcon::Exclamation);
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
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(fs::exists(wf.path() / "Ostrel.doc"));
    const korvan::settings::Settings s(wf.path() / "Korvan.INI");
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
    fs::path logFile = wf.path() / shell::kLogFileName;
    shell::LogFile log{logFile};
};

TEST_F(FaultProgram, ASettingsFileThatIsNoFileIsToldAndLogged) {
    platform::testing::SpecialFiles special;
    for (const fs::path& settings : {fs::path("/dev/zero"), special.fifo()}) {
        SCOPED_TRACE(settings.string());
        QStringList args = arguments();
        args.back() = QString::fromStdString(settings.string());
        EXPECT_EQ(run(args), app::kNoReport);
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown().back().text,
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
        arguments(), {messages, wf.path(), [](const fs::path&) { throw std::bad_alloc(); }});
    EXPECT_EQ(status, app::kNoReport);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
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

// --- from the results window ---------------------------------------------------------------

// The operator's road: the report button of a results window starts the built generator in the
// working folder, waits for it, and the saved report is handed to the desktop's viewer (here a
// stand-in on the search path that notes what it was given).
class FromTheResultsWindow : public ::testing::Test,
                             public korvan::registry::test::RegistryFixture {};

TEST_F(FromTheResultsWindow, TheReportButtonMakesTheReportOfTheShownExamination) {
    testing::buildKnowledge(paths().knowledge);
    testing::writeShippedTemplate(folder());
    fs::create_symlink(OSTREL_PROGRAM, folder() / "ostrel");
    const fs::path bin = folder() / "bin";
    fs::create_directories(bin);
    const fs::path viewed = folder() / "viewed.txt";
    {
        std::ofstream viewer(bin / "xdg-open");
        viewer << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << viewed.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);

    dict::PersonRecord person = testing::patient(kNumber, 1);
    person.FIRSTNAME = "Смирнов";
    person.SECONDNAME = "Олег";
    person.LASTNAME = "Петрович";
    auto pid = tables().persons().insert(person);
    ASSERT_TRUE(pid);
    const auto analysis = pulvek::decodeAnalysisBlob(korvan::exam::testing::analyse(1, 45).blob);
    auto id = tables().inspections().insert(testing::examination(kNumber, examinationDate(), kTime),
                                            &*analysis);
    ASSERT_TRUE(id);
    korvan::results::ResultsHooks hooks;
    hooks.startReport = korvan::results::reportStarter(services);
    korvan::results::ResultsWindow w(services, tables(), {*pid, person}, *id, hooks);
    ASSERT_TRUE(w.isOpen());
    w.show();
    w.button("BUTTON9")->click();
    qputenv("PATH", path);

    EXPECT_TRUE(messages.shown().empty()) << messageTexts()[0].toStdString();
    const fs::path out = folder() / "Ostrel.doc";
    ASSERT_TRUE(fs::is_regular_file(out)) << "the button returns when the report is saved";
    std::ifstream in(viewed);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(fs::path(line), fs::absolute(out));
    EXPECT_TRUE(settings.fetchPlacement("KorvanReport").has_value());
    w.reject();
}

}  // namespace
}  // namespace ostrel
