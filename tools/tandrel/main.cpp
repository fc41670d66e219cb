// Stand-in for the synthesis module's report programs: "Tandrel <number> <settings file>"
// shows the patient's synthesis report; with --print it writes the report's HTML to stdout.

#include <QApplication>
#include <iostream>
#include <memory>
#include <optional>

#include "desktop/log.h"
#include "desktop/translations.h"
#include "desktop/window_habits.h"
#include "dictionary/settings.h"
#include "report.h"

int main(int argc, char** argv) {
    bool print = false;
    for (int i = 1; i < argc; ++i) print |= QByteArray(argv[i]) == "--print";
    // Printing needs no display.
    std::unique_ptr<QCoreApplication> app(print ? new QCoreApplication(argc, argv)
                                                : new QApplication(argc, argv));
    QStringList args = QCoreApplication::arguments();
    args.removeAll(QStringLiteral("--print"));
    if (args.size() != 3) {
        std::cerr << "usage: " << argv[0] << " [--print] <registration number> <settings file>\n";
        return 2;
    }
    // Started in the main program's working folder: failures go to its log file too.
    std::optional<desktop::LogFile> log;
    if (!print) {
        log.emplace(dictionary::settings::kLogFileName);
        desktop::installRussianTexts(*app);
        desktop::installWindowHabits(static_cast<QApplication&>(*app));
    }
    const int kind = tandrel::reportKindOf(args[0]);
    QString error;
    const auto report = tandrel::buildReport(kind, args[1], args[2], &error);
    if (!report) {
        if (print) {
            std::cerr << error.toStdString() << "\n";
        } else {
            tandrel::showProblem(error);
        }
        return 1;
    }
    if (print) {
        std::cout << report->html.toStdString() << "\n";
        return 0;
    }
    tandrel::reportWindow(*report)->exec();
    return 0;
}
