// korvan-results-screenshots <folder>: renders every tab of the results window for two
// examinations of the demo working folder a new user gets (made afresh by the seed tool, its
// examinations recorded by the library from its simulated electrocardiograph) - a healthy man
// at rest and a recording with premature beats. No window manager runs under the virtual
// display, so the title bars are drawn here around each window's content, as the shell's
// renderer does.

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "kbseed/demo_folder.h"
#include "korvan/registry/services.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/virtual_time.h"

using namespace korvan;
using namespace korvan::shell::screenshot;

namespace {

// An examination of the demo folder: the patient's number, the date and time it was recorded.
struct Case {
    const char* name;
    const char* number;
    int y, m, d, hh, mm;
};

// The services of the screenshots: nothing runs modally.
class DemoServices final : public registry::Services {
  public:
    using Services::Services;
    bool exec(QDialog&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvan-results-screenshots <output folder>\n");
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

    auto demo = kbseed::DemoFolder::make(
        "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=1\n");
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());

    settings::Settings settings((root + "/Korvan.INI").toStdString());
    shell::ScriptedMessageBoxService messages;
    shell::ScriptedFolderChooser folders;
    shell::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    shell::Session session(settings, messages, folders, help, timers);
    session.setWorkingFolder(root.toStdString());
    auto tables = dict::Session::open(dict::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    DemoServices services(session);

    const Case cases[] = {
        {"healthy", kbseed::demo_patients::kControl, 2026, 8, 10, 9, 0},
        {"ectopic", kbseed::demo_patients::kPremature, 2026, 3, 19, 11, 15},
    };
    bool ok = true;
    for (const Case& c : cases) {
        auto p = (*tables)->persons().fetchByNumber(c.number);
        auto x = (*tables)->inspections().fetchByKey(c.number, dict::dayNumber(c.y, c.m, c.d),
                                                     dict::clockValue(c.hh, c.mm, 0));
        if (!p || !*p || !x || !*x) {
            std::fprintf(stderr, "the demo folder has no %s examination\n", c.name);
            return 1;
        }
        results::ResultsWindow window(services, **tables, **p, (*x)->id);
        if (!window.isOpen()) return 1;
        window.show();
        settle();
        const char* tabNames[] = {"conclusion", "systems", "statistics", "extra"};
        for (int t = 0; t < window.tabs()->count(); ++t) {
            window.tabs()->setCurrentIndex(t);
            if (t == 0 && std::string(c.name) == "ectopic") {
                // The physician's first question here: the automatism indicator.
                window.tree()->setCurrentItem(window.tree()->topLevelItem(0)->child(1));
            }
            if (t == 2 && std::string(c.name) == "ectopic") window.statistics()->scrollToBottom();
            settle();
            const std::string file =
                std::string("results-") + c.name + "-" + tabNames[std::min(t, 3)] + ".png";
            ok &= save(framed(grab(window), window.windowTitle()), out, file.c_str());
        }
        if (std::string(c.name) == "ectopic") {
            window.tabs()->setCurrentIndex(1);
            window.findChild<QTabWidget*>(QStringLiteral("systemTabs"))->setCurrentIndex(1);
            settle();
            ok &= save(framed(grab(window), window.windowTitle()), out,
                       "results-ectopic-somatic.png");
        }
        window.reject();
    }
    return ok ? 0 : 1;
}
