// ostrel: the examination report generator, started by the results window.

#include <QApplication>
#include <filesystem>
#include <new>

#include "korvan/shell/log.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/services.h"
#include "korvan/shell/translations.h"
#include "korvan/shell/window_habits.h"
#include "program.h"

int main(int argc, char** argv) {
    // An empty command line opens nothing and shows nothing.
    if (argc <= 1) return ostrel::app::kNoRequest;
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("ostrel"));
    // Started in the main program's working folder: failures go to its log file too.
    korvan::shell::LogFile log(korvan::shell::kLogFileName);
    korvan::shell::installRussianTexts(application);
    korvan::shell::installWindowHabits(application);
    korvan::shell::QtMessageBoxService messages;
    // F1 opens the help page of the report window.
    korvan::shell::DesktopHelpService help(korvan::shell::DesktopHelpService::locateFolder());
    korvan::shell::HelpKey helpKey(help, messages);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // The report itself tells of memory that ran out; this is for what lies around it.
    try {
        return ostrel::app::runProgram(arguments, {messages, std::filesystem::current_path(), {}});
    } catch (const std::bad_alloc& e) {
        korvan::shell::logFailure({"ostrel", "report", std::string("out of memory: ") + e.what()});
        return ostrel::app::kNoReport;
    }
}
