// mirell <number> <day number> <clock value> <settings file>: the sibling product's report
// generator. Started by the sibling product in its working folder; without arguments it ends
// at once.

#include <QApplication>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/translations.h"
#include "desktop/window_habits.h"
#include "dictionary/settings.h"
#include "mirell/chart_pictures.h"
#include "mirell/command_line.h"
#include "mirell/file_errors.h"
#include "mirell/report.h"
#include "mirell/report_window.h"
#include "platform/automation/host.h"
#include "platform/wordserver/word_server.h"

namespace {

int run(const mirell::CommandLine& command, desktop::Desktop& messages,
        dictionary::settings::Settings& own, QApplication& app) {
    std::string problem;
    const mirell::ReportSettings settings =
        mirell::readReportSettings(command.settingsFile, &problem);
    if (!problem.empty()) {
        // The folders it names are not known: nothing is opened, nothing created.
        desktop::logFailure({command.settingsFile, "read", problem});
        messages.inform(nullptr,
                        QStringLiteral("Файл настроек %1 не читается.\nОтчет не построен.")
                            .arg(QString::fromStdString(command.settingsFile)),
                        desktop::MessageIcon::Hand);
        return 1;
    }
    const mirell::SiblingPaths paths = mirell::siblingPaths(settings.workDir, settings.workDir1);
    auto db = mirell::Database::open(paths);
    if (!db) {
        // The file the operator has to look for: the table's own file in its folder.
        const std::string& table = db.error().table;
        const std::filesystem::path& file =
            table == mirell::fileLabel(mirell::SiblingFile::Persons)      ? paths.persons
            : table == mirell::fileLabel(mirell::SiblingFile::Inspection) ? paths.inspection
                                                                          : paths.knowledge;
        desktop::logFailure(db.error());
        messages.inform(
            nullptr,
            QString::fromStdString(mirell::fileErrorText(mirell::fileErrorCode(db.error().code))) +
                QStringLiteral("\nФайл: %1").arg(QString::fromStdString(file.string())),
            desktop::MessageIcon::Hand);
        return 1;
    }

    // The saved report that the desktop's viewer could not show is told once the window has
    // gone, with its file.
    std::optional<std::pair<std::filesystem::path, std::string>> notShown;
    platform::wordserver::Options options;
    options.showDocument = [&notShown](const std::filesystem::path& file) {
        if (auto why = platform::wordserver::openInDesktopViewer(file))
            notShown.emplace(file, *why);
    };
    platform::automation::AutomationHost automation;
    platform::wordserver::registerWordServer(automation, options);
    mirell::ReportProcedure procedure(command, command.settingsFile, settings, **db,
                                      std::filesystem::current_path());
    mirell::PngChartPictures pictures;
    mirell::ReportWindow window(procedure, automation, pictures, messages, own);
    window.show();
    const int status = app.exec();
    if (notShown) {
        desktop::logFailure({"Mirell", "show the report", notShown->second});
        messages.inform(nullptr,
                        QString::fromStdString(platform::wordserver::notShownMessage(
                            notShown->first, notShown->second)),
                        desktop::MessageIcon::Exclamation);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::optional<mirell::CommandLine> command = mirell::parseCommandLine(arguments);
    if (!command) return 0;

    QApplication app(argc, argv);
    desktop::installRussianTexts(app);
    desktop::installWindowHabits(app);
    desktop::LogFile log("Mirell.log");
    desktop::QtDesktop desktop = mirell::programDesktop();
    // F1 opens the help page of the report window.
    desktop::DesktopHelpService help(desktop::DesktopHelpService::locateFolder());
    desktop::HelpKey helpKey(help, desktop);
    dictionary::settings::Settings own(mirell::kOwnSettingsFile);
    // The report build tells of memory that runs out itself; this is for what lies around it.
    try {
        return run(*command, desktop, own, app);
    } catch (const std::bad_alloc& e) {
        desktop::logFailure({"Mirell", "report", std::string("out of memory: ") + e.what()});
        return 1;
    }
}
