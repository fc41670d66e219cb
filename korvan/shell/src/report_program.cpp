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

}  // namespace korvan::shell
