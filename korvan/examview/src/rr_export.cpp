#include "korvan/examview/rr_export.h"

#include <QFileInfo>
#include <QtGlobal>

#include "desktop/message_box.h"
#include "desktop/save_dialog.h"
#include "exam/rr_file.h"

namespace korvan::examview {
namespace {

const QString kCaption = QStringLiteral("Корван-Трево");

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

std::optional<QString> QtSaveFileChooser::chooseSaveFile(QWidget* parent, const QString& title,
                                                         const QString& filter) {
    // A name typed without an extension takes the filter's, so that the file shows up where
    // text files are looked for (the patient form's import lists *.TXT and *.txt only).
    return desktop::chooseFileToSave(parent,
                                     {title, filter, QString(), /*confirmOverwrite=*/false});
}

std::optional<QString> ScriptedSaveFileChooser::chooseSaveFile(QWidget*, const QString& title,
                                                               const QString& filter) {
    calls_.push_back({title, filter});
    if (answers_.empty()) return std::nullopt;
    const QString a = answers_.front();
    answers_.pop_front();
    if (a.isNull()) return std::nullopt;
    return a;
}

bool exportRrFile(QWidget* parent, desktop::MessageBoxService& messages, SaveFileChooser& chooser,
                  const dict::PersonRecord& person, const dict::InspectionRecord& inspection,
                  const pulvek::KorvanGroup& group) {
    const auto file = chooser.chooseSaveFile(parent, QStringLiteral("Экспорт файла"),
                                             QStringLiteral("Текстовый файл (*.TXT)"));
    if (!file) return false;
    const exam::RrFileStatus status =
        exam::writeRrFile(file->toStdString(), person, inspection, group);
    desktop::MessageBoxRequest box;
    box.caption = kCaption;
    if (status.ok()) {
        box.text = QStringLiteral("Экспорт файла успешно завершен.");
        box.icon = desktop::MessageIcon::Information;
        messages.show(parent, box);
        return true;
    }
    qWarning("RR-interval file %s: %s", qPrintable(*file), status.detail.c_str());
    box.text = failureText(status.error, QFileInfo(*file).fileName());
    box.icon = desktop::MessageIcon::Exclamation;
    messages.show(parent, box);
    return false;
}

}  // namespace korvan::examview
