// F1 in the windows that the main program's frame does not own: the deletion of all of a
// patient's examinations for a calling program, and the two report programs' windows.

#include <QTreeWidget>

#include "help_check.h"
#include "korvan/requests/delete_all_window.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "mirell/chart_pictures.h"
#include "mirell/report_window.h"
#include "mirell/testing/support.h"
#include "ostrel/report_window.h"
#include "platform/wordserver/word_server.h"

namespace korvan::help::test {
namespace {

// The deletion window is built but never shown, so nothing is deleted, and its help comes from the
// fixture's help service and desktop; its tables come from a second dictionary session opened on
// the fixture's paths and moved in.
TEST(ProgramsHelp, TheDeletionForACallingProgramOpensTheRequestsPage) {
    shell::testing::TablesFixture f;
    auto tables = dictionary::Session::open(f.paths());
    ASSERT_TRUE(tables) << tables.error().message;
    // Not shown: shown, it would start deleting.
    requests::DeleteAllRecordsWindow w(f.session, std::move(*tables), "00001/07/П");
    // F1 goes to the first button the window holds, whichever it is.
    QWidget* cancel = w.findChild<QAbstractButton*>();
    ASSERT_NE(cancel, nullptr);
    expectOwnPage(pressF1(cancel, f.help, f.desktop), QStringLiteral("requests.html#deleteall"),
                  "deletion of all examinations");
    // Captions are looked for across the whole of requests.html, not just its deleteall part.
    EXPECT_EQ(unnamedCaptions(&w, {QStringLiteral("requests.html")}), QStringList());
}

TEST(ProgramsHelp, TheExaminationReportsWindowOpensTheReportPage) {
    shell::testing::app();
    // This window has no fixture, so its help service and desktop are made here and used only by
    // pressF1.
    desktop::RecordingHelpService help;
    desktop::ScriptedDesktop desktop;
    ostrel::app::ReportWindow w;
    w.show();
    expectOwnPage(pressF1(&w, help, desktop), QStringLiteral("report.html"), "ostrel");
}

TEST(ProgramsHelp, TheSiblingReportsWindowOpensItsPage) {
    shell::testing::app();
    const mirell::testing::SampleCopy sample;
    const std::unique_ptr<mirell::Database> db = sample.open();
    ASSERT_TRUE(db);
    platform::automation::AutomationHost host;
    platform::wordserver::registerWordServer(host);
    const mirell::CommandLine command{mirell::testing::kMan, mirell::testing::kManDate,
                                      mirell::testing::kManTime,
                                      (sample.folder / "Dorsen.INI").string()};
    // The report procedure works on a copy of the sample database and reads its settings from the
    // command line's Dorsen.INI in the sample's folder; the window keeps its placement in the
    // sample's Mirell.INI.
    mirell::ReportProcedure procedure(command, command.settingsFile,
                                      mirell::readReportSettings(command.settingsFile), *db,
                                      sample.folder);
    mirell::PngChartPictures pictures;
    desktop::RecordingHelpService help;
    desktop::ScriptedDesktop desktop;
    dictionary::settings::Settings placement(sample.folder / "Mirell.INI");
    mirell::ReportWindow w(procedure, host, pictures, desktop, placement);
    w.show();
    // F1 goes to the window's theme list rather than the window itself.
    expectOwnPage(pressF1(w.themeList(), help, desktop), QStringLiteral("mirell.html"), "mirell");
    EXPECT_EQ(unnamedCaptions(&w, {QStringLiteral("mirell.html")}), QStringList());
    // No message was shown through the desktop while the window was built, shown and asked for
    // help.
    EXPECT_TRUE(desktop.shown().empty());
}

}  // namespace
}  // namespace korvan::help::test
