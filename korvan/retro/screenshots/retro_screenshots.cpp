// korvan-retro-screenshots <folder>: renders the retrospective module's windows into PNG files
// for the documentation - the search dialog, its patient picker and progress window, the index
// dynamics chart, and the save dialog of the export - on a demo data folder of its own with a
// year of one patient's examinations. No window manager runs under the virtual display, so the
// title bars are drawn here around each window's content, as the shell's renderer does.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <cmath>
#include <cstdio>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/export_file.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/retro/search_progress.h"
#include "korvan/retro/services.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"
#include "platform/virtual_time.h"
#include "pulvek/groups.h"

using namespace korvan;
using namespace korvan::shell::screenshot;

namespace {

std::vector<std::uint8_t> blobOf(const pulvek::KorvanGroup& g) {
    std::vector<std::uint8_t> kb(pulvek::kKorvanGroupBytes), eb(pulvek::kExtremumGroupBytes);
    pulvek::writeBytes(g, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(kb.data(), kb.size()));
    pulvek::writeBytes(pulvek::ExtremumGroup{},
                       std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(eb.data(), eb.size()));
    return pulvek::makeAnalysisBlob(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(kb.data(), kb.size()),
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(eb.data(), eb.size()));
}

// The indices of an examination of a patient in training: the resting heart rate falls and the
// variability rises over the months, with a day-to-day swing.
std::unique_ptr<pulvek::KorvanGroup> indicesAt(int k, double swing) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->TESTINGTIME = 300000;
    g->CSS = 82 - 1.6 * k + 4 * swing;
    g->MATO = 60000 / g->CSS;
    g->SKO = 34 + 2.2 * k + 5 * swing;
    g->RMSSD = 22 + 2.5 * k - 4 * swing;
    g->SDSD = g->RMSSD * 0.98;
    g->NTRUE = std::int32_t(g->TESTINGTIME / g->MATO);
    g->PNN50 = 4 + 3.1 * k - 5 * swing;
    g->NN50 = std::uint32_t(g->PNN50 * g->NTRUE / 100);
    g->CV = 100 * g->SKO / g->MATO;
    g->AS = 0.3 * swing;
    g->EX = -0.4 + 0.5 * swing;
    g->CD = 15 + swing;
    g->CSS_CD = g->CSS / g->CD;
    g->MO = std::round(g->MATO / 50) * 0.05;
    g->AMO = 48 - 1.5 * k + 6 * swing;
    g->VR = 0.16 + 0.012 * k;
    g->RRMIN = g->MO - g->VR / 2;
    g->RRMAX = g->MO + g->VR / 2;
    g->IVR = g->AMO / g->VR;
    g->PAPR = g->AMO / g->MO;
    g->VPR = 1 / (g->MO * g->VR);
    g->INB = g->AMO / (2 * g->VR * g->MO);
    g->SCATTERHEAP = 600 + 40 * k;
    g->K_30_15 = 1.25 + 0.01 * k;
    g->TP = g->SKO * g->SKO / 1000;
    g->SO = 30 - 0.8 * k + 3 * swing;
    g->SM = 38 - 0.5 * k;
    g->SD = 100 - g->SO - g->SM;
    g->SO_MS2 = g->SO * g->SKO * g->SKO / 100;
    g->SM_MS2 = g->SM * g->SKO * g->SKO / 100;
    g->SD_MS2 = g->SD * g->SKO * g->SKO / 100;
    g->SM_SD = g->SM / g->SD;
    g->IC = (g->SO + g->SM) / g->SD;
    g->IAPNC = g->SO / g->SM;
    g->TM = 14 + swing;
    g->TD = 4 + 0.3 * swing;
    g->ES = k % 5 == 3 ? 6 : k % 3;
    g->GRES = k % 7 == 4 ? 2 : 0;
    g->PARS = std::uint32_t(std::max(0, 7 - k / 2));
    return g;
}

struct Demo {
    dict::PersonRecord featured;
    dict::InspectionRecord latest;
};

Demo writeData(dict::Session& s, std::int32_t today) {
    struct P {
        const char *number, *surname, *name, *patronymic;
        int y, m, d, sex;
    };
    const P people[] = {
        {"00014/26/П", "Соколов", "Алексей", "Дмитриевич", 1978, 3, 23, 1},
        {"00013/26/П", "Павлова", "Светлана", "Игоревна", 1969, 1, 6, 2},
        {"00012/26/П", "Орлов", "Дмитрий", "Валерьевич", 1986, 10, 26, 1},
        {"00011/26/П", "Никитина", "Ирина", "Михайловна", 1976, 5, 3, 2},
        {"00010/26/П", "Морозов", "Владимир", "Алексеевич", 1957, 7, 9, 1},
        {"00009/26/П", "Лебедева", "Анна", "Юрьевна", 1995, 2, 14, 2},
        {"00008/26/Н", "Ковалёв", "Сергей", "Андреевич", 1968, 11, 21, 1},
        {"00007/26/П", "Ильина", "Наталья", "Олеговна", 1991, 8, 8, 2},
        {"00006/26/П", "Зайцев", "Николай", "Петрович", 1983, 3, 17, 1},
        {"00005/26/П", "Жукова", "Татьяна", "Викторовна", 1979, 6, 30, 2},
    };
    Demo demo;
    for (const P& p : people) {
        dict::PersonRecord r;
        r.NUMBER = p.number;
        r.FIRSTNAME = p.surname;
        r.SECONDNAME = p.name;
        r.LASTNAME = p.patronymic;
        r.SEX = std::uint8_t(p.sex);
        r.BIRTHDAY = dict::dayNumber(p.y, p.m, p.d);
        if (!s.persons().insert(r)) continue;
        const bool featured = r.FIRSTNAME == "Соколов";
        if (featured) demo.featured = r;
        // The featured patient: every month for a year, twice on three of the days.
        const int exams = featured ? 12 : 2;
        for (int k = 0; k < exams; ++k) {
            for (int twice = 0; twice < (featured && k % 4 == 1 ? 2 : 1); ++twice) {
                dict::InspectionRecord e;
                e.NUMBER = r.NUMBER;
                e.RESDATE = today - (exams - 1 - k) * 30 - (featured ? 0 : 5);
                e.RESTIME = dict::clockValue(twice ? 17 : 9, twice ? 40 : 15 + k, 0);
                e.THEME = featured ? "Спорт" : "Профосмотр";
                e.GROUPNAME = featured ? "Лыжники" : "";
                e.FACTOR = featured ? "Нагрузка" : "";
                e.FACTORMODE = std::uint8_t(twice ? 3 : 1);
                const auto g = indicesAt(k, std::sin(k * 1.7 + twice));
                (void)s.inspections().insert(e, blobOf(*g));
                if (featured) demo.latest = e;
            }
        }
    }
    return demo;
}

// The services of the screenshots: nothing runs modally.
class DemoServices final : public retro::Services {
  public:
    using Services::Services;
    bool exec(QDialog&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvan-retro-screenshots <output folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&qtTexts);
    }

    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);
    QDir().mkpath(root + "/DataBase");
    QDir().mkpath(root + "/DataBase1");
    settings::Settings settings((root + "/Korvan.INI").toStdString());
    shell::ScriptedMessageBoxService messages;
    shell::ScriptedFolderChooser folders;
    shell::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    shell::Session session(settings, messages, folders, help, timers);
    session.setWorkingFolder(root.toStdString());
    session.globals().folders = {"DataBase", "DataBase1"};
    session.buildTablePaths();

    const std::int32_t today = dict::dayNumber(2026, 12, 14);
    auto tables = dict::Session::open(session.globals().tables);
    if (!tables) {
        std::fprintf(stderr, "cannot open the demo tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    const Demo demo = writeData(**tables, today);
    DemoServices services(session);
    retro::RetroState state;
    state.ticks.byDate = true;
    const retro::Highlighted highlighted{demo.featured, demo.latest};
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
        retro::PatientPicker picker(services, **tables, demo.featured.NUMBER);
        picker.show();
        settle();
        ok &= save(framed(grab(picker), picker.windowTitle()), out, "retro-select-patient.png");
        picker.reject();
    }
    {
        retro::CriteriaForm form;
        form.number = demo.featured.NUMBER;
        form.ticks.byDate = true;
        form.resdateFrom = dict::dayNumber(2026, 1, 1);
        retro::SearchProgress progress(services, session.globals().tables,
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
        dict::SearchCriteria c;
        c.number = demo.featured.NUMBER;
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
