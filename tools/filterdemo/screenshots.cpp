// filterbuilder-screenshots <folder>: renders the filter windows into PNG files for the
// documentation - the demo's query window with a query over the examination columns and a
// row being edited, the "Query Name" dialog and the "Query List" dialog - on a settings file
// of its own. No window manager runs under the virtual display, so the title bars are drawn
// around each window's content.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/screenshot.h"
#include "editor_window.h"
#include "filterbuilder/widgets/query_dialogs.h"

using namespace filterbuilder;
using namespace filterdemo;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv, /*russian=*/false);
    if (!folder) return 2;
    const QString& out = *folder;

    QTemporaryDir work;
    const std::filesystem::path ini = (work.path() + "/Korvan.INI").toStdString();
    desktop::ScriptedDesktop desktop;
    bool ok = true;

    {
        platform::IniFile file(ini);
        QueryStore store(file, "Korvan", "Examinations");
        const std::vector<Condition> stored = {{"Theme", "Equal", "Stress", "DONE"}};
        for (const char* name : {"Stress tests", "Morning, before 10:00", "Doctor \"Иванов\"",
                                 "Background mode", "This year"}) {
            if (!store.save(name, stored)) return 1;
        }
    }

    {
        EditorWindow window(ini, "Korvan", "Examinations", true, desktop);
        window.filter().FILTERQ = {{"Doctor", "Begins With", "Иван", "AND (..."},
                                   {"Date", "Between", "01.01.2024, 31.12.2024", "OR"},
                                   {"Mode", "IN", "1 3", "...) AND"},
                                   {"Time", "Less Than", "10:00", "DONE"}};
        window.filter().CURRENTQUERY = "Morning, before 10:00";
        window.view()->refresh();
        window.update();
        window.resize(860, 600);
        window.show();
        settle();
        ok &= save(framed(grab(window), window.windowTitle()), out, "filter-editor.png");

        // A new condition being typed in place.
        window.view()->appendCondition();
        window.view()->columnEditor()->setCurrentText("Number");
        window.view()->operatorEditor()->setCurrentText("Contains");
        window.view()->valueEditor()->setText("A-1");
        settle();
        ok &= save(framed(grab(window), window.windowTitle()), out, "filter-editor-row.png");
    }
    {
        platform::IniFile file(ini);
        QueryStore store(file, "Korvan", "Examinations");
        QueryNameDialog name(store, desktop);
        name.entry()->setText(QStringLiteral("Adults over 40"));
        name.show();
        settle();
        ok &= save(framed(grab(name), name.windowTitle()), out, "filter-query-name.png");

        QueryListDialog list(store, desktop);
        list.show();
        settle();
        ok &= save(framed(grab(list), list.windowTitle()), out, "filter-query-list.png");
    }
    return ok ? 0 : 1;
}
