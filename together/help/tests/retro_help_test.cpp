// F1 in the retrospective windows: the search, its patient choice and progress, the index
// dynamics, and the export's file dialog (a dialog of the desktop's, over the registry) open
// their own pages.

#include <QCheckBox>
#include <QPushButton>

#include "help_check.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/retro/search_progress.h"
#include "korvan/retro/testing/retro_fixture.h"

namespace korvan::help::test {
namespace {

TEST(RetroHelp, EveryWindowOfTheSearchOpensItsOwnPage) {
    retro::testing::RetroFixture f;
    const dictionary::PersonRecord patient = f.addPatient("00012/07/П", "Иванов");
    const dictionary::InspectionRecord examination = f.addExamination(
        patient.NUMBER, dictionary::dayNumber(2007, 3, 14), dictionary::clockValue(9, 0, 0));
    const retro::Highlighted highlighted{patient, examination};
    retro::SearchDialog search(f.services, f.module.state(), f.tables(), highlighted, std::nullopt);
    retro::PatientPicker picker(f.services, f.tables(), patient.NUMBER, &search);
    retro::SearchProgress progress(f.services, f.module.state().searchTables, f.paths(), {},
                                   QString(), &search);
    retro::ResultQueue queue;
    retro::DynamicsWindow dynamics(f.services, queue);
    struct Case {
        const char* window;
        QWidget* shown;
        const char* page;
    };
    const Case cases[] = {
        {"search", &search, "retro.html"},
        {"patient choice", &picker, "retro.html#patient"},
        {"search progress", &progress, "retro.html#progress"},
        {"dynamics", &dynamics, "dynamics.html"},
    };
    for (const Case& c : cases) {
        QWidget* inside = c.shown->findChild<QAbstractButton*>();
        ASSERT_NE(inside, nullptr) << c.window;
        expectOwnPage(pressF1(inside, f.help, f.desktop), QString::fromUtf8(c.page), c.window);
        EXPECT_EQ(unnamedCaptions(c.shown, {QString::fromUtf8(c.page)}), QStringList()) << c.window;
    }
}

// The export has no window of its own but the desktop's file dialog, which opens over the
// registry: while it is open, F1 there opens the export's page; afterwards the registry's page
// is its own again.
TEST(RetroHelp, TheExportsFileDialogOpensTheExportPage) {
    retro::testing::RetroFixture f;
    const dictionary::PersonRecord patient = f.addPatient("00012/07/П", "Иванов");
    f.addExamination(patient.NUMBER, dictionary::dayNumber(2007, 3, 14),
                     dictionary::clockValue(9, 0, 0));
    QWidget registry;
    desktop::setHelpPage(&registry, QStringLiteral("registry.html"));
    f.desktop.execQueue.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<retro::SearchDialog&>(dialog);
        d.tick("BYTEFIRSTNAME")->setChecked(false);
        d.button("search")->click();
        return d.result() == QDialog::Accepted;
    });
    f.desktop.saveFileAnswers.push_back(QString());  // cancelled
    f.module.exportIndices(&registry, f.tables(), {});
    ASSERT_EQ(f.desktop.saveFileCalls.size(), 1u);
    EXPECT_EQ(f.desktop.saveFileCalls[0].helpPage, QStringLiteral("export.html"));
    EXPECT_EQ(pageProblem(f.desktop.saveFileCalls[0].helpPage), "");
    EXPECT_EQ(desktop::helpPageOf(&registry), QStringLiteral("registry.html"));
}

}  // namespace
}  // namespace korvan::help::test
