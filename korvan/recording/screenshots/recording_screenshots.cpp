// korvan-recording-screenshots <folder>: renders the recording window and its dialogs into PNG
// files for the documentation - monitoring before a test, a test under way, a finished test,
// the pre-test attributes and the filter settings - for a patient of the demo working folder a
// new user gets (made afresh by the seed tool), with a simulated heart on a virtual clock and
// the demo's fixed date. No window manager runs under the virtual display, so the title bars
// are drawn around each window's content.

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/screenshot.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/services.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing_window.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/session.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/vasto2.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"
#include "seed/demo_folder.h"

using namespace korvan;
using namespace desktop::screenshot;

namespace {

QImage shot(QWidget& w) {
    settle();
    return framed(grab(w), w.windowTitle());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString& out = *folder;

    auto demo = seed::DemoFolder::make("[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n");
    if (!demo) return 1;
    const QString root = QString::fromStdString(demo->root().string());

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    dictionary::settings::Settings& settings = scripted.settings;
    platform::VirtualClock& clock = scripted.clock;
    platform::VirtualTimerService& timers = scripted.timers;
    session.globals().folders = {(root + "/DataBase").toStdString(),
                                 (root + "/DataBase1").toStdString()};
    session.buildTablePaths();
    session.globals().filters = settings.readFilters();
    session.globals().currentChannel = 2;  // lead II, as an operator would choose
    auto tables = dictionary::Session::open(session.globals().tables);
    if (!tables) {
        std::fprintf(stderr, "%s\n", tables.error().message.c_str());
        return 1;
    }

    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    recording::LibraryHost host(windows, timers, ui, [&clock](std::string* problem) {
        return platform::vasto2::makeDevice(
            "sim:preset=plain,hr=68,rsa=55,slow=30,jitter=14,seed=7", clock, problem);
    });
    // The demo folder's today at a fixed time; nothing runs modally.
    scripted.desktop.todayValue = seed::DemoFolder::today();
    scripted.desktop.clockValue = dictionary::clockValue(10, 42, 7);
    recording::Services services(session, host);
    const auto run = [&](std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            timers.advance(10);
            QCoreApplication::sendPostedEvents();
        }
    };

    // The skier, whose examinations the demo holds a year of.
    const auto stored = (*tables)->persons().fetchByNumber(seed::demo_patients::kSkier);
    if (!stored || !*stored) {
        std::fprintf(stderr, "the demo folder has no patient %s\n", seed::demo_patients::kSkier);
        return 1;
    }
    const dictionary::PersonRecord patient = (*stored)->record;

    {
        recording::LoadParamDialog dialog(services, patient);
        dialog.show();
        save(shot(dialog), out, "recording-loadparam.png");
        dialog.reject();
    }
    {
        recording::SetupCardDialog dialog(session);
        dialog.show();
        save(shot(dialog), out, "recording-setupcard.png");
        dialog.reject();
    }

    recording::TestingWindow window(services, **tables, patient);
    window.show();
    run(8000);
    save(shot(window), out, "recording-monitoring.png");

    window.comment()->setPlainText(QStringLiteral("Утро, в покое, сидя."));
    window.button("START")->click();
    run(41000);
    save(shot(window), out, "recording-recording.png");

    while (!window.finishedTest() && clock.nowMs() < 200000) run(1000);
    run(4000);
    save(shot(window), out, "recording-finished.png");
    window.done(QDialog::Rejected);
    return 0;
}
