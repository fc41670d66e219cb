// ostrel: the examination report generator, started by the results window.

#include <QApplication>
#include <filesystem>

#include "korvan/shell/log.h"
#include "korvan/shell/message_box.h"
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
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return ostrel::app::runProgram(arguments, {messages, std::filesystem::current_path(), {}});
}
