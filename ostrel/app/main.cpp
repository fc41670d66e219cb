// ostrel: the examination report generator, started by the results window.

#include <QApplication>
#include <filesystem>
#include <new>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/translations.h"
#include "desktop/window_habits.h"
#include "dictionary/settings.h"
#include "ostrel/program.h"

int main(int argc, char** argv) {
    // An empty command line opens nothing and shows nothing.
    if (argc <= 1) return ostrel::app::kNoRequest;
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("ostrel"));
    // Started in the main program's working folder: failures go to its log file too.
    desktop::LogFile log(dictionary::settings::kLogFileName);
    desktop::installRussianTexts(application);
    desktop::installWindowHabits(application);
    desktop::QtDesktop desktop(ostrel::app::kCaption);
    // F1 opens the help page of the report window.
    desktop::DesktopHelpService help(desktop::DesktopHelpService::locateFolder());
    desktop::HelpKey helpKey(help, desktop);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // The report itself tells of memory that ran out; this is for what lies around it.
    try {
        return ostrel::app::runProgram(arguments, {desktop, std::filesystem::current_path(), {}});
    } catch (const std::bad_alloc& e) {
        desktop::logFailure({"ostrel", "report", std::string("out of memory: ") + e.what()});
        return ostrel::app::kNoReport;
    }
}
