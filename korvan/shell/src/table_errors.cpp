#include "korvan/shell/table_errors.h"

#include <QWidget>
#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "korvan/shell/session.h"
#include "korvan/shell/wait.h"

namespace korvan::shell {
namespace {

QString duplicateText(const std::string& key) {
    if (key == "PERS:KEY1") {
        return QStringLiteral("Пациент с таким регистрационным номером уже зарегистрирован.");
    }
    if (key == "PERS:KEY2") {
        return QStringLiteral(
            "Пациент с такими фамилией, именем, отчеством и датой рождения уже "
            "зарегистрирован.");
    }
    if (key == "PERS:KEY3") {
        return QStringLiteral("Порядковый номер пациента уже занят другой записью.");
    }
    if (key == "CITY:KEY1") return QStringLiteral("Город с таким названием уже есть в списке.");
    return QStringLiteral("Попытка дублирования ключа.");
}

QString headline(const dict::Error& e) {
    switch (e.code) {
        case dict::ErrorCode::DuplicateKey:
            return duplicateText(e.key);
        case dict::ErrorCode::NotOurFile:
            return QStringLiteral("Неправильный формат файла данных.");
        case dict::ErrorCode::FileMissing:
            return QStringLiteral("Файл не найден.");
        case dict::ErrorCode::FolderMissing:
            return QStringLiteral("Путь не найден.");
        case dict::ErrorCode::ReadOnly:
            return QStringLiteral("Доступ не разрешен.");
        case dict::ErrorCode::Busy:
            return QStringLiteral("Файл захвачен.");
        case dict::ErrorCode::Damaged:
            return QStringLiteral("Файл данных поврежден. Файл оставлен без изменений.");
        case dict::ErrorCode::BadBlob:
            return QStringLiteral("МЕМО-файл поврежден.");
        case dict::ErrorCode::InvalidValue:
            return QStringLiteral("Недопустимое значение поля.");
        case dict::ErrorCode::NoRecord:
            return QStringLiteral("Запись не обнаружена.");
        case dict::ErrorCode::Io:
            return QStringLiteral("Ошибка файловой системы.");
    }
    return QStringLiteral("Ошибка файловой системы.");
}

// The folder of a table's file, absolute, as the operator finds it.
QString folderName(const std::filesystem::path& file) {
    return QString::fromStdString(std::filesystem::absolute(file).parent_path().string());
}

}  // namespace

QString tableErrorText(const dict::Error& error) {
    desktop::logFailure(error);
    return headline(error);
}

QString tableErrorText(const dict::Error& error, const dict::TablePaths& paths) {
    QString text = tableErrorText(error);
    if (error.code != dict::ErrorCode::ReadOnly) return text;
    for (const dict::FileKind kind :
         {dict::FileKind::Persons, dict::FileKind::Inspection, dict::FileKind::Diagnosis}) {
        if (error.table == dict::tableLabel(kind)) {
            return text + QStringLiteral("\nПапка данных: %1").arg(folderName(paths.persons));
        }
    }
    return text;
}

bool warnWhenNotWritable(Session& shell, dict::Session& tables, QWidget* parent) {
    const dict::Status access = tables.checkWriteAccess();
    if (access) return true;
    desktop::logFailure(access.error());
    if (!parent) parent = qobject_cast<QWidget*>(shell.mainThread());
    shell.desktop().inform(
        parent,
        QStringLiteral("Папка данных «%1» недоступна для записи: пациенты и обследования не "
                       "будут сохранены.")
            .arg(folderName(tables.paths().persons)),
        desktop::MessageIcon::Exclamation);
    return false;
}

std::unique_ptr<dict::Session> openTables(Session& shell, QWidget* parent) {
    const ShellGlobals& g = shell.globals();
    auto tables = runWhileWaiting([&] { return dict::Session::open(g.tables, g.tableOptions); });
    if (!tables) {
        shell.desktop().inform(parent, tableErrorText(tables.error()),
                               desktop::MessageIcon::Exclamation);
        return nullptr;
    }
    return std::move(*tables);
}

}  // namespace korvan::shell
