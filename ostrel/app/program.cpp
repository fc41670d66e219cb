/*
 * Runs one report as a program: the arguments become a request, the progress window opens at its
 * stored place, and the report is made on a worker thread while a local event loop keeps the
 * window painting. Progress messages and the end of the work reach the GUI thread only through
 * queued calls. Once the worker is joined, the place is saved and the operator is told of a
 * failure or of a report that could not be shown. The exit status comes from the kSaved, kNoReport
 * and kNoRequest constants.
 */
#include "ostrel/program.h"

#include <QApplication>
#include <QEventLoop>
#include <iostream>
#include <optional>
#include <thread>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "dictionary/settings.h"
#include "ostrel/report.h"
#include "ostrel/report_window.h"
#include "platform/wordserver/word_server.h"

namespace ostrel::app {

namespace settings = dictionary::settings;

int runProgram(const QStringList& arguments, const ProgramServices& services) {
    // Nothing asked: nothing opened, nothing shown.
    if (arguments.isEmpty()) return kNoRequest;
    std::vector<std::string> args;
    for (const QString& a : arguments) args.push_back(a.toStdString());
    std::string problem;
    // On a malformed request, problem holds the reason; it goes to stderr with the usage, and no
    // window is opened.
    const std::optional<Request> request = parseArguments(args, &problem);
    if (!request) {
        std::cerr << "ostrel: " << problem << "\nusage: " << kUsage << "\n";
        return kNoRequest;
    }

    // The window's place is kept in the main program's settings file.
    dictionary::settings::Settings placeFile(services.workingFolder /
                                             dictionary::settings::kFileName);
    ReportWindow window;
    desktop::restorePlacement(&window, placeFile, ReportWindow::kSection);
    window.show();
    // The wait cursor covers the whole run and is restored only after the worker has been joined.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    Environment env;
    env.workingFolder = services.workingFolder;
    // Shown from the worker; told here once the worker is done.
    std::optional<std::pair<std::filesystem::path, std::string>> notShown;
    // This runs on the worker. A report that could not be shown is only recorded here, and the
    // operator is told after the loop ends.
    env.showDocument = [&services, &notShown](const std::filesystem::path& file) {
        const std::optional<std::string> why =
            services.showDocument ? services.showDocument(file)
                                  : platform::wordserver::openInDesktopViewer(file);
        if (why) notShown.emplace(file, *why);
    };
    env.progress = [&window](const std::string& message, int done) {
        const QString text = QString::fromStdString(message);
        // Widgets may be touched only on the GUI thread, so showStage is queued there; text and
        // done are copied into the call.
        QMetaObject::invokeMethod(
            &window, [&window, text, done] { window.showStage(text, done); }, Qt::QueuedConnection);
    };
    env.missingTexts = [](const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            desktop::logFailure({"Korvan_I (SPOC)", "report text", "no text for the key " + key});
        }
    };

    // The report is made on a worker, so the window keeps painting its progress.
    std::optional<Result<std::filesystem::path>> outcome;
    QEventLoop loop;
    std::thread worker([&] {
        outcome.emplace(runReport(*request, env));
        // Quit is queued, so it takes effect even if the worker finishes before loop.exec has
        // started.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The join follows exec, so outcome is always set before it is read below.
    worker.join();
    QApplication::processEvents();  // the last stage shown before the window goes

    QApplication::restoreOverrideCursor();
    desktop::savePlacement(&window, placeFile, ReportWindow::kSection);
    // Without this, the window's closeEvent would ignore the close below.
    window.setFinished();
    int status = kSaved;
    if (!*outcome) {
        const Failure& f = outcome->error();
        desktop::logFailure({"ostrel", "report", f.detail});
        desktop::MessageBoxRequest box;
        box.text = QString::fromStdString(f.text);
        box.icon = desktop::MessageIcon::Exclamation;
        services.messages.show(&window, box);
        status = kNoReport;
    } else if (notShown) {
        desktop::logFailure({"ostrel", "show the report", notShown->second});
        services.messages.inform(&window,
                                 QString::fromStdString(platform::wordserver::notShownMessage(
                                     notShown->first, notShown->second)),
                                 desktop::MessageIcon::Exclamation);
    }
    window.close();
    return status;
}

}  // namespace ostrel::app
