// The whole road from the main program's results window to the saved report: the report
// button starts the built report program ostrel on the shown examination.

#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "korvan/results/report_launch.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "ostrel/testing/report_fixture.h"
#include "pulvek/groups.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

const std::string kNumber = "00017/24/П";
// Day numbers are computed when asked: at static initialisation the calendar is not ready.
std::int32_t examinationDate() {
    return dictionary::dayNumber(2024, 3, 5);
}
const std::int32_t kTime = dictionary::clockValue(10, 15, 0);

// The operator's road: the report button of a results window starts the built generator (found
// on the search path, as beside the test program is not where the build puts it) in the working
// folder, waits for it, and the saved report is handed to the desktop's viewer (here a stand-in
// on the search path that notes what it was given).
class FromTheResultsWindow : public ::testing::Test,
                             public korvan::shell::testing::TablesFixture {};

TEST_F(FromTheResultsWindow, TheReportButtonMakesTheReportOfTheShownExamination) {
    testing::buildKnowledge(paths().knowledge);
    testing::writeShippedTemplate(folder());
    const fs::path bin = folder() / "bin";
    fs::create_directories(bin);
    fs::create_symlink(OSTREL_PROGRAM, bin / "ostrel");
    const fs::path viewed = folder() / "viewed.txt";
    {
        std::ofstream viewer(bin / "xdg-open");
        viewer << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << viewed.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);

    dictionary::PersonRecord person = testing::patient(kNumber, 1);
    person.FIRSTNAME = "Смирнов";
    person.SECONDNAME = "Олег";
    person.LASTNAME = "Петрович";
    auto pid = tables().persons().insert(person);
    ASSERT_TRUE(pid);
    const auto analysis = pulvek::decodeAnalysisBlob(exam::testing::analyse(1, 45).blob);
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

    EXPECT_TRUE(desktop.shown().empty()) << messageTexts()[0].toStdString();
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
