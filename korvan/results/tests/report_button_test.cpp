// The report button: the generator found beside the program or on the search path (never in
// the working folder, where the data lie), started with the examination's key as separate
// arguments, waited for; what it cannot tell itself told by the window.

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <fstream>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "korvan/results/report_launch.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"
#include "platform/testing/temporary_folder.h"

namespace korvan::results {
namespace {

namespace fs = std::filesystem;

struct Call {
    QString program;
    QStringList arguments;
    QString folder;
};

class ReportButton : public ::testing::Test, public shell::testing::TablesFixture {
  protected:
    ReportButton() { exam::testing::buildKnowledge(paths().knowledge); }

    void addExamination() {
        patient_.record.NUMBER = kNumber;
        patient_.record.FIRSTNAME = "Петрова";
        patient_.record.SEX = 2;
        patient_.record.BIRTHDAY = dictionary::dayNumber(1962, 8, 30);
        auto pid = tables().persons().insert(patient_.record);
        ASSERT_TRUE(pid);
        patient_.id = *pid;
        dictionary::InspectionRecord r;
        r.NUMBER = kNumber;
        r.RESDATE = kDate;
        r.RESTIME = kTime;
        const auto analysis = pulvek::decodeAnalysisBlob(exam::testing::analyse(2, 44).blob);
        auto id = tables().inspections().insert(r, &*analysis);
        ASSERT_TRUE(id);
        examination_ = *id;
    }
    std::unique_ptr<ResultsWindow> open(ProgramRunner runner) {
        ResultsHooks hooks;
        hooks.startReport = reportStarter(services, std::move(runner));
        auto w = std::make_unique<ResultsWindow>(services, tables(), patient_, examination_,
                                                 std::move(hooks));
        EXPECT_TRUE(w->isOpen());
        return w;
    }
    // The generator installed where the lookup finds it: on the search path, since beside the
    // test program is the build's folder, not the test's.
    void SetUp() override {
        path_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(installed_.string()) + ":" + path_);
        addExamination();
    }
    void TearDown() override { qputenv("PATH", path_); }
    void placeGenerator() { placeProgram(installed_ / "ostrel"); }
    static void placeProgram(const fs::path& f) {
        std::ofstream(f) << "#!/bin/false\n";
        fs::permissions(f, fs::perms::owner_all);
    }
    ProgramRunner recorder(ProgramEnd end) {
        return [this, end](const QString& program, const QStringList& arguments,
                           const QString& workingFolder) {
            calls.push_back({program, arguments, workingFolder});
            return end;
        };
    }

    static inline const std::string kNumber = "17 07/П";  // a blank inside stays inside
    const std::int32_t kDate = dictionary::dayNumber(2007, 3, 14);
    const std::int32_t kTime = dictionary::clockValue(9, 30, 5);
    std::vector<Call> calls;
    const fs::path installed_ = platform::testing::temporaryFolder();
    QByteArray path_;
    dictionary::Stored<dictionary::PersonRecord> patient_;
    dictionary::RowId examination_ = 0;
};

TEST_F(ReportButton, StartsTheGeneratorWithTheExaminationsKeyAndGivesTheFocusBack) {
    placeGenerator();
    auto w = open(recorder({true, false, 0}));
    shell::testing::showActive(w.get());
    QPushButton* button = w->button("BUTTON9");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(calls.size(), 1u);
    const QString folderText = QString::fromStdString(folder().string());
    EXPECT_TRUE(fs::equivalent(calls[0].program.toStdString(), installed_ / "ostrel"));
    EXPECT_EQ(calls[0].arguments,
              (QStringList{QStringLiteral("17 07/П"), QString::number(kDate),
                           QString::number(kTime), QString::fromStdString(ini().string())}));
    EXPECT_EQ(calls[0].arguments[1], QStringLiteral("75316")) << "a plain day number";
    EXPECT_EQ(calls[0].arguments[2], QStringLiteral("3420501")) << "a plain clock value";
    EXPECT_EQ(calls[0].folder, folderText);
    EXPECT_TRUE(desktop.shown().empty());
    EXPECT_EQ(QApplication::focusWidget(), button);
}

struct EndCase {
    const char* name;
    bool placed;
    ProgramEnd end;
    const char* message;  // nullptr: nothing told
};

TEST_F(ReportButton, TellsOnlyWhatTheGeneratorCannot) {
    const EndCase cases[] = {
        {"NotFound", false, {}, "Программа отчета «ostrel» не найдена."},
        {"NotStarted", true, {false, false, 0}, "Не удалось запустить программу отчета «ostrel»."},
        {"Crashed", true, {true, true, 0}, "Программа отчета «ostrel» завершилась аварийно."},
        {"ToldItsOwnFailure", true, {true, false, 1}, nullptr},
        {"Saved", true, {true, false, 0}, nullptr},
    };
    placeGenerator();
    for (const EndCase& c : cases) {
        if (!c.placed) fs::rename(installed_ / "ostrel", installed_ / "ostrel.away");
        calls.clear();
        desktop.clear();
        auto w = open(recorder(c.end));
        w->button("BUTTON9")->click();
        EXPECT_EQ(calls.size(), c.placed ? 1u : 0u) << c.name;
        if (c.message) {
            ASSERT_EQ(desktop.shown().size(), 1u) << c.name;
            EXPECT_EQ(desktop.shown()[0].text, QString::fromUtf8(c.message)) << c.name;
        } else {
            EXPECT_TRUE(desktop.shown().empty()) << c.name;
        }
        if (!c.placed) fs::rename(installed_ / "ostrel.away", installed_ / "ostrel");
        w->reject();
    }
}

// The working folder holds the data and may lie on a shared disk: a program named like the
// generator placed there is never run, whether an installed generator is there or not.
class FaultReportButton : public ReportButton {};

TEST_F(FaultReportButton, AProgramNamedLikeTheGeneratorAmongTheDataIsNeverRun) {
    // Among the data, in the current folder and in a folder inside either, which a relative
    // entry of the search path would name.
    const platform::testing::ScratchFolder current("current");
    for (const fs::path& f : {folder(), folder() / "bin", current.path, current / "bin"}) {
        platform::testing::writeScript(f, "ostrel", "exit 0");
    }
    for (const auto& kind : platform::testing::kSearchPathKinds) {
        for (const bool installed : {false, true}) {
            if (installed && !kind.roomForFolder) continue;
            SCOPED_TRACE(std::string(kind.what) +
                         (installed ? ", an installed generator" : ", none installed"));
            fs::remove(installed_ / "ostrel");
            if (installed) placeGenerator();
            const platform::testing::SearchPathScope scope(
                kind.value(installed ? installed_ : fs::path()), current.path);
            calls.clear();
            desktop.clear();
            auto w = open(recorder({true, false, 0}));
            w->button("BUTTON9")->click();
            if (installed) {
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].program.toStdString(), (installed_ / "ostrel").string());
                EXPECT_TRUE(desktop.shown().empty());
            } else {
                EXPECT_TRUE(calls.empty());
                ASSERT_EQ(desktop.shown().size(), 1u);
                EXPECT_EQ(desktop.shown()[0].text,
                          QStringLiteral("Программа отчета «ostrel» не найдена."));
            }
            w->reject();
        }
    }
}

// The real runner: arguments arrive one by one as given (no shell splits or joins them), the
// exit status is that of the ended program, and a program that cannot start says so.
TEST(ReportButtonRunner, WaitsForTheProgramAndPassesEveryArgumentWhole) {
    shell::testing::app();
    const QString test = QStandardPaths::findExecutable(QStringLiteral("test"));
    ASSERT_FALSE(test.isEmpty());
    const QString folder = QDir::tempPath();
    const QString odd = QStringLiteral("Корван.INI; rm -rf x \"$(y)\"");
    ProgramEnd same = runAndWait(test, {odd, QStringLiteral("="), odd}, folder);
    EXPECT_TRUE(same.started);
    EXPECT_FALSE(same.crashed);
    EXPECT_EQ(same.exitCode, 0);
    ProgramEnd differ =
        runAndWait(test, {odd, QStringLiteral("="), QStringLiteral("Корван.INI;")}, folder);
    EXPECT_TRUE(differ.started);
    EXPECT_EQ(differ.exitCode, 1);
    ProgramEnd missing = runAndWait(QStringLiteral("/nonexistent/ostrel"), {}, folder);
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is taken back";
}

}  // namespace
}  // namespace korvan::results
