// korvan-retro-screenshots <folder>: renders the retrospective module's windows into PNG files
// for the documentation - the search dialog, its patient picker and progress window, the index
// dynamics chart, and the save dialog of the export - on the demo working folder a new user
// gets (made afresh by the seed tool), with its skier's year of examinations. No window manager
// runs under the virtual display, so the title bars are drawn here around each window's
// content, as the shell's renderer does.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTabBar>
#include <QTreeView>
#include <cstdio>

#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/retro/search_progress.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"
#include "seed/demo_folder.h"

using namespace korvan;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    auto demo = seed::DemoFolder::make();
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());
    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    session.globals().folders = {"DataBase", "DataBase1"};
    session.buildTablePaths();

    auto tables = dictionary::Session::open(session.globals().tables);
    if (!tables) {
        std::fprintf(stderr, "cannot open the demo tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    // The skier's year: the patient and his latest examination highlighted in the registry.
    const auto featured = (*tables)->persons().fetchByNumber(seed::demo_patients::kSkier);
    const auto latestRow =
        (*tables)->inspections().pageOfPatient(seed::demo_patients::kSkier, 0, 1);
    if (!featured || !*featured || !latestRow || latestRow->empty()) {
        std::fprintf(stderr, "the demo folder has no patient %s\n", seed::demo_patients::kSkier);
        return 1;
    }
    const auto latest = (*tables)->inspections().fetch(latestRow->front().id);
    if (!latest || !*latest) return 1;
    const dictionary::PersonRecord skier = (*featured)->record;
    // Nothing runs modally.
    shell::Services services(session);
    retro::RetroState state;
    state.ticks.byDate = true;
    const retro::Highlighted highlighted{skier, (*latest)->record};
    bool ok = true;

    {
        retro::SearchDialog dialog(services, state, **tables, highlighted, std::nullopt);
        dialog.entry("LOC_RESDATE1")->setText(QStringLiteral("01.01.2026"));
        dialog.show();
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "retro-search.png");
        dialog.reject();
    }
    {
        retro::PatientPicker picker(services, **tables, skier.NUMBER);
        picker.show();
        settle();
        ok &= save(framed(grab(picker), picker.windowTitle()), out, "retro-select-patient.png");
        picker.reject();
    }
    {
        retro::CriteriaForm form;
        form.number = skier.NUMBER;
        form.ticks.byDate = true;
        form.resdateFrom = dictionary::dayNumber(2026, 1, 1);
        retro::SearchTables searchTables;
        retro::SearchProgress progress(services, searchTables, session.globals().tables,
                                       retro::searchCriteria(form),
                                       QString::fromStdString(retro::filterText(form)));
        progress.bar()->setValue(40);
        progress.percent()->setText(QStringLiteral("40% выполнено"));
        progress.show();
        settle();
        ok &= save(framed(grab(progress), progress.windowTitle()), out, "retro-progress.png");
    }
    {
        // What the search of the patient's year finds, charted.
        dictionary::SearchCriteria c;
        c.number = skier.NUMBER;
        auto found = (*tables)->inspections().search(c);
        retro::ResultQueue queue;
        if (found) {
            for (const auto& row : found->rows) queue.push_back(retro::entryOf(row));
        }
        retro::DynamicsWindow window(services, queue);
        window.resize(1180, 600);
        window.show();
        window.list()->setCurrentRow(2);  // pNN50
        settle();
        ok &= save(framed(grab(window), window.windowTitle()), out, "retro-dynamics.png");
        window.tabs()->setCurrentIndex(1);
        window.list()->setCurrentRow(6);  // stress index
        settle();
        ok &= save(framed(grab(window), window.windowTitle()), out, "retro-dynamics-si.png");
        // An earlier export beside where the next one goes.
        (void)retro::writeExportFile(root + "/Соколов 2026.xls", queue);
        window.reject();
    }
    {
        QFileDialog dialog(
            nullptr, QStringLiteral("Выберите результирующий файл"), root,
            QStringLiteral("Файлы Excel (*.xls);;Текстовые файлы (*.txt);;Все файлы (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.selectFile(QStringLiteral("Соколов 2026.xls"));
        dialog.resize(900, 460);
        dialog.show();
        settle();
        if (auto* view = dialog.findChild<QTreeView*>()) {
            for (int c = 0; c < 4; ++c) view->resizeColumnToContents(c);
        }
        settle();
        ok &= save(framed(grab(dialog), dialog.windowTitle()), out, "retro-export.png");
        dialog.reject();
    }
    return ok ? 0 : 1;
}
