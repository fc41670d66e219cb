// korvan-results-screenshots <folder>: renders every tab of the results window, charts
// included, for two examinations of the demo working folder a new user gets (made afresh by the
// seed tool, its examinations recorded by the library from its simulated electrocardiograph) - a
// healthy man at rest and a recording with premature beats - the chaosgram of the second, and
// the ECG viewer as the window opens it: from "Кардиограмма", from a double-click on the first
// premature interval, and paged to the end; and the statistics of the first as for a patient
// stored without a birthday. No window manager runs under the virtual display, so
// the title bars are drawn here around each window's content, as the shell's renderer does.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "desktop/desktop.h"
#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/results/charts.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"
#include "platform/lomtan.h"
#include "platform/virtual_time.h"
#include "seed/demo_folder.h"

using namespace korvan;
using namespace desktop::screenshot;

namespace {

// An examination of the demo folder: the patient's number, the date and time it was recorded.
// `noBirthday`: shown as for that patient stored without a birthday, the statistics tab only.
struct Case {
    const char* name;
    const char* number;
    int y, m, d, hh, mm;
    bool noBirthday = false;
};

// The services of the screenshots: the synthesis library's window does not open.
class DemoServices final : public shell::Services {
  public:
    using Services::Services;
    void viewLevelInfo(QWidget*, const platform::lomtan::PassGroup&,
                       const std::array<double, platform::lomtan::kChannels>&, int) override {}
};

// A tab's file name part, by its title.
const char* tabFileName(const QString& title) {
    const std::pair<const char*, const char*> names[] = {
        {"Состояние", "state"},
        {"Заключение", "conclusion"},
        {"Функциональные системы", "systems"},
        {"Статистика", "statistics"},
        {"Интервалограмма", "intervals"},
        {"Гистограмма", "histogram"},
        {"Спектр", "spectrum"},
        {"Скатерограмма", "scattergram"},
        {"Дополнительно", "extra"},
    };
    for (const auto& [t, name] : names) {
        if (title == QString::fromUtf8(t)) return name;
    }
    return "tab";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    auto demo = seed::DemoFolder::make(
        "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=1\n");
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    auto tables = dictionary::Session::open(dictionary::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    DemoServices services(session);
    const results::ResultsHooks hooks = results::chartHooks();

    const Case cases[] = {
        {"healthy", seed::demo_patients::kControl, 2026, 8, 10, 9, 0},
        {"ectopic", seed::demo_patients::kPremature, 2026, 3, 19, 11, 15},
        {"no-birthday", seed::demo_patients::kControl, 2026, 8, 10, 9, 0, true},
    };
    bool ok = true;
    for (const Case& c : cases) {
        auto p = (*tables)->persons().fetchByNumber(c.number);
        auto x = (*tables)->inspections().fetchByKey(c.number, dictionary::dayNumber(c.y, c.m, c.d),
                                                     dictionary::clockValue(c.hh, c.mm, 0));
        if (!p || !*p || !x || !*x) {
            std::fprintf(stderr, "the demo folder has no %s examination\n", c.name);
            return 1;
        }
        dictionary::Stored<dictionary::PersonRecord> patient = **p;
        if (c.noBirthday) patient.record.BIRTHDAY = 0;
        results::ResultsWindow window(services, **tables, patient, (*x)->id, hooks);
        if (!window.isOpen()) return 1;
        window.show();
        settle();
        const std::string name = c.name;
        for (int t = 0; t < window.tabs()->count(); ++t) {
            window.tabs()->setCurrentIndex(t);
            const std::string tab = tabFileName(window.tabs()->tabText(t));
            if (c.noBirthday && tab != "statistics") continue;
            if (tab == "conclusion" && name == "ectopic") {
                // The physician's first question here: the automatism indicator.
                window.tree()->setCurrentItem(window.tree()->topLevelItem(0)->child(1));
            }
            if (tab == "statistics" && name == "ectopic") window.statistics()->scrollToBottom();
            settle();
            const std::string file = "results-" + name + "-" + tab + ".png";
            ok &= save(framed(grab(window), window.windowTitle()), out, file.c_str());
            if (tab == "scattergram" && name == "ectopic") {
                auto* chaos = window.findChild<QCheckBox*>(QStringLiteral("CHAOSBYTE"));
                chaos->click();
                settle();
                ok &= save(framed(grab(window), window.windowTitle()), out,
                           "results-ectopic-chaosgram.png");
                chaos->click();
            }
        }
        if (name == "ectopic") {
            window.tabs()->setCurrentIndex(2);
            window.findChild<QTabWidget*>(QStringLiteral("systemTabs"))->setCurrentIndex(1);
            settle();
            ok &= save(framed(grab(window), window.windowTitle()), out,
                       "results-ectopic-somatic.png");

            // The ECG viewer as the window opens it; the last one is paged to the end first.
            const char* shot = "ecg-viewer.png";
            bool toEnd = false;
            // A modal dialog takes its pictures instead of running.
            scripted.desktop.onExec = [&](QDialog& d) {
                auto& viewer = static_cast<examview::EcgViewer&>(d);
                viewer.show();
                settle();
                if (toEnd) {
                    viewer.navButton(examview::EcgViewer::Nav::Last)->click();
                    settle();
                }
                ok &= save(framed(grab(viewer), viewer.windowTitle()), out, shot);
                viewer.reject();
                return false;
            };
            for (int t = 0; t < window.tabs()->count(); ++t) {
                if (tabFileName(window.tabs()->tabText(t)) == std::string("intervals")) {
                    window.tabs()->setCurrentIndex(t);
                }
            }
            settle();
            auto* cardio = window.findChild<QAbstractButton*>(QStringLiteral("BUTTON5"));
            cardio->click();
            // The double-click on the first premature interval, red on the chart.
            auto* graph = window.findChild<platform::chart::ChartWidget*>(QStringLiteral("GRAPH1"));
            const auto& columns = graph->chart().columns;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].colour != QColor(255, 0, 0)) continue;
                const QPoint at = graph->currentLayout().cells[i].center().toPoint();
                shot = "ecg-viewer-drill-down.png";
                QTest::mouseDClick(graph, Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
            shot = "ecg-viewer-end.png";
            toEnd = true;
            cardio->click();
            scripted.desktop.onExec = nullptr;
        }
        window.reject();
    }
    return ok ? 0 : 1;
}
