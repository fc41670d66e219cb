// korvan-requests-screenshots <folder>: renders what a calling program's request shows of its
// own into PNG files for the documentation: the frame while DELETEALLRECORDS works through a
// patient's examinations. A working folder of its own; no window manager runs under the
// virtual display, so the title bar is drawn around the frame's content.

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "desktop/screenshot.h"
#include "dictionary/session.h"
#include "korvan/requests/delete_all_window.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/session.h"

using namespace korvan;
using namespace desktop::screenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);
    writeFile(root + "/Korvan.INI", "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n");
    QDir().mkpath(root + "/DataBase");
    QDir().mkpath(root + "/DataBase1");
    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;

    shell::MainFrame frame(session);
    frame.resize(900, 560);
    frame.show();
    settle();
    // Thirty examinations of one patient, each with a BLOB as large as an analysed one's.
    {
        auto tables = dictionary::Session::open(session.globals().tables);
        if (!tables) {
            std::fprintf(stderr, "%s\n", tables.error().message.c_str());
            return 1;
        }
        dictionary::PersonRecord p;
        p.NUMBER = "00001/24/П";
        p.FIRSTNAME = "Иванов";
        (void)(*tables)->persons().insert(p);
        const pulvek::AnalysisGroups zero;
        for (int k = 0; k < 30; ++k) {
            dictionary::InspectionRecord r;
            r.NUMBER = p.NUMBER;
            r.RESDATE = 81400 + k;
            r.RESTIME = 3600001;
            (void)(*tables)->inspections().insert(r, &zero);
        }
    }
    auto* window = requests::DeleteAllRecordsWindow::open(session, "00001/24/П");
    if (!window) return 1;
    QMdiSubWindow* sub = frame.mdiArea()->addSubWindow(window);
    window->show();
    sub->move(40, 30);
    settle();
    // A few ticks of its timer: some way into the patient's examinations.
    while (window->run().percent() < 30) window->tick();
    settle();
    save(framed(grab(frame), frame.windowTitle()), out, "requests-deleteall.png");
    return 0;
}
