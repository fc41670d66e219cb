#include "korvan/shell/report_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvan::shell {

QString reportProgramName(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("Tandrel");
        case 2:
            return QStringLiteral("Tandrel1");
        case 3:
            return QStringLiteral("Tandrel2");
        default:
            return {};
    }
}

QString findReportProgram(const QString& name, const QString& workingFolder) {
    if (name.isEmpty()) return {};
    for (const QString& folder : {workingFolder, QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

QString findInstalledProgram(const QString& name) {
    return findInstalledProgram(name, QCoreApplication::applicationDirPath());
}

QString findInstalledProgram(const QString& name, const QString& programFolder) {
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return {};
    const QFileInfo beside(QDir(programFolder).filePath(name));
    if (QDir::isAbsolutePath(programFolder) && beside.isFile() && beside.isExecutable()) {
        return beside.absoluteFilePath();
    }
    QStringList path;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'))) {
        if (QDir::isAbsolutePath(folder)) path << folder;
    }
    // An empty list would make the lookup read the search path itself, relative folders too.
    if (path.isEmpty()) return {};
    return QStandardPaths::findExecutable(name, path);
}

}  // namespace korvan::shell
