/*
 * Exports an examination's RR intervals to a text file the user picks. The interval file is
 * written for the person, inspection and group, and the outcome is reported in a message box with
 * a fixed caption. failureText turns each write error into a sentence that names only the file's
 * own name, followed by a shared closing line. The full path and the library's detail text go to
 * the warning log instead.
 */
#include "korvan/examview/rr_export.h"

#include <QFileInfo>
#include <QtGlobal>

#include "desktop/desktop.h"
#include "exam/rr_file.h"

namespace korvan::examview {
namespace {

const QString kCaption = QStringLiteral("Корван-Трево");

// Any error value not listed here, including ones added later, gets the generic sentence.
QString failureText(exam::RrFileError error, const QString& name) {
    QString why;
    switch (error) {
        case exam::RrFileError::CannotCreate:
            why = QStringLiteral("Не удалось создать файл «%1» в этой папке.").arg(name);
            break;
        case exam::RrFileError::CannotWrite:
            why = QStringLiteral(
                      "Не удалось записать файл «%1»: нет места на диске или ошибка "
                      "записи.")
                      .arg(name);
            break;
        case exam::RrFileError::CannotReplace:
            why = QStringLiteral("Не удалось заменить файл «%1».").arg(name);
            break;
        default:
            why = QStringLiteral("Не удалось записать файл «%1».").arg(name);
            break;
    }
    return why + QStringLiteral("\nЭкспорт файла не выполнен.");
}

}  // namespace

bool exportRrFile(QWidget* parent, desktop::Desktop& desktop,
                  const dictionary::PersonRecord& person,
                  const dictionary::InspectionRecord& inspection,
                  const pulvek::KorvanGroup& group) {
    // A name typed without an extension takes the filter's, so that the file shows up where
    // text files are looked for (the patient form's import lists *.TXT and *.txt only).
    const auto file = desktop.saveFile(parent, {QStringLiteral("Экспорт файла"),
                                                QStringLiteral("Текстовый файл (*.TXT)"), QString(),
                                                /*confirmOverwrite=*/false});
    // A cancelled dialog returns false without any message box.
    if (!file) return false;
    // The chosen path is handed over as a UTF-8 std::string.
    const exam::RrFileStatus status =
        exam::writeRrFile(file->toStdString(), person, inspection, group);
    desktop::MessageBoxRequest box;
    box.caption = kCaption;
    // Success shows an information box and is the only path that returns true.
    if (status.ok()) {
        box.text = QStringLiteral("Экспорт файла успешно завершен.");
        box.icon = desktop::MessageIcon::Information;
        desktop.show(parent, box);
        return true;
    }
    // The log keeps the full path and the library's detail, which the message box leaves out.
    qWarning("RR-interval file %s: %s", qPrintable(*file), status.detail.c_str());
    box.text = failureText(status.error, QFileInfo(*file).fileName());
    box.icon = desktop::MessageIcon::Exclamation;
    desktop.show(parent, box);
    return false;
}

}  // namespace korvan::examview
