// korvan-small-screen-screenshots <folder>: a clinic's 1024x768 desk (scripts/screenshots.sh
// gives this renderer a screen of that size) with the results window of a recording with
// premature beats on its conclusion, and with the ECG viewer opened from it over it, each
// window where and as large as the program opens it there. No window manager runs under the
// virtual display: the title bars are drawn here, and a window takes the place a desktop's
// frame would leave it.

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <vector>

#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/results/charts.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "seed/demo_folder.h"

using namespace korvan;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768)) {
        std::fprintf(stderr, "the screen is not 1024x768\n");
        return 2;
    }

    auto demo = seed::DemoFolder::make(
        "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=1\n");
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());
    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    auto tables = dictionary::Session::open(dictionary::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    shell::Services services(scripted.session);
    results::ResultsHooks hooks = results::chartHooks();
    hooks.startReport = [](results::ResultsWindow&) {};  // "Отчет" as the program has it
    const char* number = seed::demo_patients::kPremature;
    auto p = (*tables)->persons().fetchByNumber(number);
    auto x = (*tables)->inspections().fetchByKey(number, dictionary::dayNumber(2026, 3, 19),
                                                 dictionary::clockValue(11, 15, 0));
    if (!p || !*p || !x || !*x) {
        std::fprintf(stderr, "the demo folder has no examination of %s\n", number);
        return 1;
    }

    results::ResultsWindow window(services, **tables, **p, (*x)->id, hooks);
    if (!window.isOpen()) return 1;
    window.show();
    settle();
    for (int t = 0; t < window.tabs()->count(); ++t) {
        if (window.tabs()->tabText(t) == QStringLiteral("Заключение"))
            window.tabs()->setCurrentIndex(t);
    }
    window.tree()->setCurrentItem(window.tree()->topLevelItem(0)->child(1));
    settle();
    bool ok = save(desk({&window}), out, "small-screen-results.png");

    // The viewer takes its picture instead of running.
    scripted.desktop.onExec = [&](QDialog& viewer) {
        viewer.show();
        settle();
        ok &= save(desk({&window, &viewer}), out, "small-screen-ecg.png");
        viewer.reject();
        return false;
    };
    for (int t = 0; t < window.tabs()->count(); ++t) {
        if (window.tabs()->tabText(t) == QStringLiteral("Интервалограмма"))
            window.tabs()->setCurrentIndex(t);
    }
    settle();
    window.findChild<QAbstractButton*>(QStringLiteral("BUTTON5"))->click();
    window.reject();
    return ok ? 0 : 1;
}
