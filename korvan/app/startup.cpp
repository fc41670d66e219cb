#include "startup.h"

#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/translations.h"
#include "desktop/window_habits.h"
#include "dictionary/settings.h"
#include "korvan/examview/rr_export.h"
#include "korvan/recording/examination.h"
#include "korvan/recording/procedures.h"
#include "korvan/recording/services.h"
#include "korvan/registry/persons_table.h"
#include "korvan/requests/request_runner.h"
#include "korvan/results/charts.h"
#include "korvan/results/report_launch.h"
#include "korvan/results/results_window.h"
#include "korvan/retro/module.h"
#include "korvan/shell/entry_points.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/lomtan.h"
#include "platform/qt_windows.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"

namespace korvan::app {
namespace {

// Steps of the virtual clock's pump, in real milliseconds.
constexpr int kPumpMs = 10;

// KORVAN_CLOCK_SPEED=n: the acquisition library's timers and the simulated device run n times
// faster than real time, so that tests record a whole examination through the program in
// seconds. Unset (or not a positive number up to 100000): real time.
double clockSpeed() {
    const QByteArray text = qgetenv("KORVAN_CLOCK_SPEED");
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double speed = text.toDouble(&ok);
    if (!ok || !std::isfinite(speed) || speed <= 0 || speed > 100000) {
        qWarning("korvan: KORVAN_CLOCK_SPEED=%s is not a speed; the clock runs in real time",
                 text.constData());
        return 0;
    }
    return speed;
}

// The procedures that the frame starts as windows of their own. Each window library adds its
// procedure here as it lands; until then its menu command stays disabled. The registry opens
// the examination windows through `examinations`, whose entries their libraries fill in.
void registerProcedures(shell::Session& session, shell::Services& registryServices,
                        const shell::EntryPoints& examinations) {
    (void)session;
    registry::registerPersonsTable(registryServices, examinations);
}

}  // namespace

int run(QApplication& application) {
    // No display name: the desktop would append it to every window's title and cut the titles
    // of small dialogs; each window names the product itself where it should.
    application.setApplicationName(QStringLiteral("korvan"));
    // Failures' technical detail: the log file in the working folder, and stderr.
    desktop::LogFile log(dictionary::settings::kLogFileName);
    // Qt's own texts (context menus, file and folder dialogs, standard buttons) in Russian.
    if (!desktop::installRussianTexts(application)) {
        qWarning("Qt's Russian translations are not installed: Qt's own texts stay English");
    }
    // Windows within the screen, Enter, Esc and Ctrl+Tab as on any desktop.
    desktop::installWindowHabits(application);

    // The desktop first (message boxes, dialogs): it outlives everything that may still report
    // through it, the help's openers among them.
    desktop::QtDesktop desktop(shell::kProductTitle);
    // 1. The program's help: the HTML pages, opened in the desktop's browser.
    desktop::DesktopHelpService help(desktop::DesktopHelpService::locateFolder());
    // 2-3. Errors travel as results to the windows that report them, and nothing here matches
    // text fuzzily, so there is no global error or matcher object to set up.
    // 4. The settings object on "Korvan.INI" in the working directory.
    dictionary::settings::Settings settings(dictionary::settings::kFileName);
    platform::QtTimerService timers;
    shell::Session session(settings, desktop, help, timers);
    // The pick lists are the knowledge base's, edited in the shell's pick-list window.
    desktop.setListPicker([&session](QWidget* parent, const QString& list, int sizeChars) {
        return shell::browseTempFile(session, parent, list, sizeChars);
    });
    std::vector<std::string> arguments;
    for (const QString& a : application.arguments()) arguments.push_back(a.toStdString());
    session.setArguments(std::move(arguments));
    // 5. Tables are opened by each window on its own connection when it opens: nothing is
    // prepared for the frame.
    // 6. The synthesis library, then the acquisition library, given the settings object.
    platform::lomtan::LOMTAN32_INIT(nullptr, &settings);
    PULVEK_INIT(nullptr, &settings);
    // 7. No window-drag setting exists to switch off on this platform.
    // What the windows ask beyond the desktop: the registry's, the results' and the
    // retrospective's.
    shell::Services services(session);
    shell::EntryPoints examinations;
    // What the results window gets from other parts of the program, whoever opens it: its
    // charts, ECG viewer and RR-interval file (F2), and the report generator.
    results::ResultsHooks resultsHooks = results::chartHooks();
    resultsHooks.startReport = results::reportStarter(services);
    examinations.viewExamination = results::viewExaminationEntry(services, resultsHooks);
    // The recording window drives the acquisition library in this process: Qt windows and
    // timers, and a device of the setting made afresh for each recording. The library's timers
    // and the device run on the wall clock, or for tests on a faster virtual one.
    platform::QtWindowSystem libraryWindows;
    platform::QtUserInterface libraryDialogs;
    platform::QtClock wallClock;
    platform::VirtualClock virtualClock;
    platform::VirtualTimerService virtualTimers(virtualClock);
    QTimer virtualPump;
    const double speed = clockSpeed();
    const platform::Clock& deviceClock =
        speed > 0 ? static_cast<const platform::Clock&>(virtualClock) : wallClock;
    platform::TimerService& libraryTimers =
        speed > 0 ? static_cast<platform::TimerService&>(virtualTimers) : timers;
    if (speed > 0) {
        QObject::connect(&virtualPump, &QTimer::timeout, [&virtualTimers, speed] {
            virtualTimers.advance(std::int64_t(kPumpMs * speed));
        });
        virtualPump.start(kPumpMs);
    }
    recording::LibraryHost library(libraryWindows, libraryTimers, libraryDialogs,
                                   [&settings, &deviceClock](std::string* problem) {
                                       return recording::makeConfiguredDevice(settings.readDevice(),
                                                                              deviceClock, problem);
                                   });
    recording::Services recordingServices(session, library);
    examinations.recordExamination =
        [&recordingServices](QWidget* parent, dictionary::Session& tables,
                             const dictionary::Stored<dictionary::PersonRecord>& patient) {
            return recording::recordExamination(recordingServices, parent, tables, patient);
        };
    examinations.deleteExamination = [&recordingServices](QWidget* parent,
                                                          dictionary::Session& tables,
                                                          dictionary::RowId examination) {
        return recording::deleteExamination(recordingServices, parent, tables, examination);
    };
    retro::Module retrospective(services);
    retrospective.fill(examinations);
    registerProcedures(session, services, examinations);
    // A calling program's request: what the frame starts once it has opened.
    requests::RequestRunner requestRunner(session, services, recordingServices, resultsHooks,
                                          retrospective);
    requestRunner.install();

    // 8. The frame, until it closes.
    int exitCode = 0;
    {
        shell::MainFrame frame(session);
        frame.show();
        exitCode = application.exec();
    }

    // 9. The libraries' kill entries; 10. nothing to restore; 11. the settings object closes.
    platform::lomtan::LOMTAN32_KILL();
    PULVEK_KILL();
    (void)settings.close();
    return exitCode;
}

}  // namespace korvan::app
