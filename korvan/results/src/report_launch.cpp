/*
 * Starts the external report program for an examination and reports when it could not run.
 * reportStarter returns a callable for the results window's report hook. The callable takes the
 * record as the operator edited it and looks up the installed program by name. It then runs the
 * program through the injected ProgramRunner with the record's number, date, time and settings
 * file, in the working folder. runAndWait is such a runner: it blocks until the child process ends
 * while still processing events other than user input.
 */
#include "korvan/results/report_launch.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <utility>

#include "desktop/desktop.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/programs.h"
#include "platform/text.h"

namespace korvan::results {

// The argument order is the examination number as platform::text::clip leaves it, the date number,
// the time value, then the path of the settings file.
QStringList reportArguments(const dictionary::InspectionRecord& examination,
                            const QString& settingsFile) {
    return {QString::fromStdString(std::string(platform::text::clip(examination.NUMBER))),
            QString::number(examination.RESDATE), QString::number(examination.RESTIME),
            settingsFile};
}

// If the process never starts, the returned ProgramEnd keeps its defaults apart from started,
// which stays false. The wait cursor is restored on both paths.
ProgramEnd runAndWait(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    // Its messages go where this program's go; nothing is read from it.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    ProgramEnd end;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    process.start();
    // A timeout of -1 waits for the start without limit.
    if (process.waitForStarted(-1)) {
        end.started = true;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Skipping the loop when the process is no longer running keeps it from waiting for a
        // finished signal that has already been sent. Excluding user input lets the window repaint
        // while the operator cannot act in it.
        if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
        end.crashed = process.exitStatus() == QProcess::CrashExit;
        end.exitCode = process.exitCode();
    }
    QApplication::restoreOverrideCursor();
    return end;
}

// services is captured by reference, so it must outlive the returned callable. The runner is moved
// into the callable.
std::function<void(ResultsWindow&)> reportStarter(shell::Services& services, ProgramRunner run) {
    return [&services, run = std::move(run)](ResultsWindow& window) {
        shell::Session& shell = services.shell();
        // The record as the operator sees it; the key fields are not editable.
        const dictionary::InspectionRecord record = window.editedRecord();
        QString folder = QString::fromStdString(shell.workingFolder().string());
        // An empty working folder falls back to the process's current directory.
        if (folder.isEmpty()) folder = QDir::currentPath();
        const QString name = QString::fromLatin1(kReportProgram);
        const QString program = QFile::decodeName(
            platform::programs::findInstalled(QFile::encodeName(name).toStdString()).c_str());
        // An empty path from findInstalled means the program was not found. The operator is told,
        // and nothing runs.
        if (program.isEmpty()) {
            shell.desktop().inform(&window,
                                   QStringLiteral("Программа отчета «%1» не найдена.").arg(name),
                                   desktop::MessageIcon::Exclamation);
            return;
        }
        const ProgramEnd end = run(
            program,
            reportArguments(record, QString::fromStdString(shell.settings().fileName().string())),
            folder);
        // Only a failed start or a crash is reported. A normal exit with a non-zero code passes
        // silently.
        if (!end.started) {
            shell.desktop().inform(
                &window, QStringLiteral("Не удалось запустить программу отчета «%1».").arg(name),
                desktop::MessageIcon::Exclamation);
        } else if (end.crashed) {
            shell.desktop().inform(
                &window, QStringLiteral("Программа отчета «%1» завершилась аварийно.").arg(name),
                desktop::MessageIcon::Exclamation);
        }
    };
}

}  // namespace korvan::results
