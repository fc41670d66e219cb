// korvan-registry-screenshots <folder>: renders the registry's windows into PNG files for the
// documentation - the registry inside the frame, the four tabs of the patient form, the
// diagnosis form, the ICD-10 picker and the city list - on the demo working folder a new user
// gets (made afresh by the seed tool) and the demo's fixed date. No window manager runs under
// the virtual display, so the title bars are drawn here around each window's content, as the
// shell's renderer does.

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTranslator>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/registry/cities.h"
#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/virtual_time.h"
#include "seed/demo_folder.h"

using namespace korvan;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    auto demo = seed::DemoFolder::make(
        "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=0\n");
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;

    const std::int32_t today = seed::DemoFolder::today();
    const std::int32_t now = dictionary::clockValue(10, 42, 17);
    auto tables = dictionary::Session::open(dictionary::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the demo tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    // The skier: every form of his filled in, a year of examinations.
    const auto featured = (*tables)->persons().fetchByNumber(seed::demo_patients::kSkier);
    if (!featured || !*featured) {
        std::fprintf(stderr, "the demo folder has no patient %s\n", seed::demo_patients::kSkier);
        return 1;
    }
    const dictionary::RowId featuredId = (*featured)->id;
    const auto diagnoses = (*tables)->diagnoses().ofPatient((*featured)->record.NUMBER);

    // Today fixed; nothing runs modally.
    scripted.desktop.todayValue = today;
    shell::Services services(session);
    // The program's later windows are there, as in the program (they do not open here).
    shell::EntryPoints entries;
    entries.recordExamination = [](QWidget*, dictionary::Session&, const auto&) {
        return shell::Response::Cancelled;
    };
    entries.viewExamination = [](QWidget*, dictionary::Session&, const auto&, dictionary::RowId) {
        return shell::Response::Cancelled;
    };
    entries.showDynamics = [](QWidget*, dictionary::Session&, const auto&, const auto&) {};
    entries.exportIndices = [](QWidget*, dictionary::Session&, const auto&, const auto&) {};
    registry::registerPersonsTable(services, entries);
    bool ok = true;

    // The registry inside the frame, on the featured patient sorted by surname.
    shell::MainFrame frame(session);
    frame.setAboutRunner([](bool) {});
    frame.setNow([&] { return std::make_pair(today, now); });
    frame.resize(1100, 740);
    frame.show();
    settle();
    frame.opened();
    auto* registryWindow = qobject_cast<registry::PersonsTable*>(
        frame.startProcedure(QString::fromLatin1(registry::PersonsTable::kProcedure)));
    if (!registryWindow) {
        std::fprintf(stderr, "the registry did not open\n");
        return 1;
    }
    settle();
    QMdiSubWindow* sub = frame.mdiArea()->subWindowList().front();
    sub->setGeometry(8, 8, 900, 600);
    registryWindow->selectTab(2);
    registryWindow->patients()->selectRow(int(registryWindow->personsSource().rowOf(featuredId)));
    registryWindow->examinations()->selectRow(0);
    settle();
    frame.refreshStatus();
    settle();
    ok &= save(framed(grab(frame), frame.windowTitle()), out, "registry.png");

    // The patient form, one picture per tab.
    {
        registry::PatientForm form(services, **tables, shell::Request::Change, featuredId, &frame);
        form.show();
        settle();
        const char* names[] = {"patient-general.png", "patient-passport.png",
                               "patient-diagnoses.png", "patient-other.png"};
        for (int tab = 0; tab < 4; ++tab) {
            form.tabs()->setCurrentIndex(tab);
            settle();
            ok &= save(framed(grab(form), form.windowTitle()), out, names[tab]);
        }
        form.setDirty(false);
        form.reject();
    }
    if (diagnoses && !diagnoses->empty()) {
        registry::DiagnosisForm form(
            services, **tables, shell::Request::Change, diagnoses->front().record,
            [](const dictionary::DiagnosisRecord&) { return dictionary::Status{}; }, &frame);
        form.show();
        settle();
        ok &= save(framed(grab(form), form.windowTitle()), out, "diagnosis.png");
        form.setDirty(false);
        form.reject();
    }
    {
        registry::IcdPickerDialog picker(session, *(*tables)->mkb10().all(), &frame);
        picker.resize(860, 560);
        picker.show();
        picker.expandFirstLevel();
        picker.selectCode(QStringLiteral("I10-15"));
        picker.toggleRow(picker.list()->currentRow());
        picker.selectCode(QStringLiteral("I11.0"));
        settle();
        ok &= save(framed(grab(picker), picker.windowTitle()), out, "icd10-picker.png");
        picker.reject();
    }
    {
        registry::CityListDialog cities(services, **tables, &frame);
        cities.resize(420, 380);
        cities.show();
        cities.list()->selectRow(4);
        settle();
        ok &= save(framed(grab(cities), cities.windowTitle()), out, "cities.png");
        cities.reject();
    }
    frame.close();
    return ok ? 0 : 1;
}
