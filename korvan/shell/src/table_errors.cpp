/*
 * Turns dictionary errors into user messages in Russian, logging each one, and adds the data
 * folder to write-denied table errors. warnWhenNotWritable checks write access and warns the user.
 * openTables opens the tables through runWhileWaiting and reports a failure through the desktop.
 */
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
    // Each known key name gets its own text; any other key gets the general duplicate message.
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

QString headline(const dictionary::Error& e) {
    switch (e.code) {
        case dictionary::ErrorCode::DuplicateKey:
            return duplicateText(e.key);
        case dictionary::ErrorCode::NotOurFile:
            return QStringLiteral("Неправильный формат файла данных.");
        case dictionary::ErrorCode::FileMissing:
            return QStringLiteral("Файл не найден.");
        case dictionary::ErrorCode::FolderMissing:
            return QStringLiteral("Путь не найден.");
        case dictionary::ErrorCode::ReadOnly:
            return QStringLiteral("Доступ не разрешен.");
        case dictionary::ErrorCode::Busy:
            return QStringLiteral("Файл захвачен.");
        case dictionary::ErrorCode::Damaged:
            return QStringLiteral("Файл данных поврежден. Файл оставлен без изменений.");
        case dictionary::ErrorCode::BadBlob:
            return QStringLiteral("МЕМО-файл поврежден.");
        case dictionary::ErrorCode::InvalidValue:
            return QStringLiteral("Недопустимое значение поля.");
        case dictionary::ErrorCode::NoRecord:
            return QStringLiteral("Запись не обнаружена.");
        case dictionary::ErrorCode::Io:
            return QStringLiteral("Ошибка файловой системы.");
    }
    // Reached only for a code outside the listed values, which falls back to the file-system text.
    return QStringLiteral("Ошибка файловой системы.");
}

// The folder of a table's file, absolute, as the operator finds it.
QString folderName(const std::filesystem::path& file) {
    // A relative path is made absolute against the current folder before its parent is taken.
    return QString::fromStdString(std::filesystem::absolute(file).parent_path().string());
}

}  // namespace

QString tableErrorText(const dictionary::Error& error) {
    // Every call logs, so an error shown twice is logged twice.
    desktop::logFailure(error);
    return headline(error);
}

QString tableErrorText(const dictionary::Error& error, const dictionary::TablePaths& paths) {
    QString text = tableErrorText(error);
    // Only write-denied errors get the folder line.
    if (error.code != dictionary::ErrorCode::ReadOnly) return text;
    for (const dictionary::FileKind kind :
         {dictionary::FileKind::Persons, dictionary::FileKind::Inspection,
          dictionary::FileKind::Diagnosis}) {
        // A match on any of the three table labels names the folder of the persons file.
        if (error.table == dictionary::tableLabel(kind)) {
            return text + QStringLiteral("\nПапка данных: %1").arg(folderName(paths.persons));
        }
    }
    return text;
}

bool warnWhenNotWritable(Session& shell, dictionary::Session& tables, QWidget* parent) {
    const dictionary::Status access = tables.checkWriteAccess();
    if (access) return true;
    desktop::logFailure(access.error());
    // Without a parent, the main object is used when it is a widget.
    if (!parent) parent = qobject_cast<QWidget*>(shell.mainThread());
    shell.desktop().inform(
        parent,
        QStringLiteral("Папка данных «%1» недоступна для записи: пациенты и обследования не "
                       "будут сохранены.")
            .arg(folderName(tables.paths().persons)),
        desktop::MessageIcon::Exclamation);
    return false;
}

std::unique_ptr<dictionary::Session> openTables(Session& shell, QWidget* parent) {
    const ShellGlobals& g = shell.globals();
    auto tables =
        runWhileWaiting([&] { return dictionary::Session::open(g.tables, g.tableOptions); });
    if (!tables) {
        shell.desktop().inform(parent, tableErrorText(tables.error()),
                               desktop::MessageIcon::Exclamation);
        // The user sees the text that tableErrorText logs, and the caller gets null.
        return nullptr;
    }
    // The session is moved out of the result, and the caller owns it.
    return std::move(*tables);
}

}  // namespace korvan::shell
