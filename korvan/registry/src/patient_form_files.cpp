// The patient form's files from outside: the photo (READ_PIC, DELETE_PIC, COPY_PIC) and a new
// patient's data from an RR-interval text file (F2).

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/rr_import.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/table_errors.h"

namespace korvan::registry {
namespace {

// Caption of both the success and the failure boxes of the RR-file import.
const QString kCaptionKorvan = QStringLiteral("Корван-Трево");

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Turns a failed import result into one message: the reason for r.error, naming the file without
// its folder, then a closing line that the import was not done. For open and read failures the
// full path and r.detail go to the log, since the box names only the file. None adds no reason,
// only the closing line.
QString importFailureText(const RrImportResult& r, const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const QString value = qs(r.detail);
    QString why;
    switch (r.error) {
        // The system's reason is technical: the log has it.
        case RrImportError::CannotOpen:
            desktop::logFailure({file.toStdString(), "open", r.detail});
            why = QStringLiteral("Не удалось открыть файл «%1».").arg(name);
            break;
        case RrImportError::NotAFile:
            why = QStringLiteral("«%1» не является файлом: это канал или устройство.").arg(name);
            break;
        case RrImportError::CannotRead:
            desktop::logFailure({file.toStdString(), "read", r.detail});
            why = QStringLiteral("Не удалось прочитать файл «%1».").arg(name);
            break;
        case RrImportError::Truncated:
            // r.line is where the file ended before the patient's data was complete.
            why = QStringLiteral("Файл «%1» кончается на строке %2: в нем нет данных пациента.")
                      .arg(name)
                      .arg(r.line);
            break;
        case RrImportError::BadBirthday:
            why = QStringLiteral("Строка 5 файла «%1» («%2») не является датой рождения.")
                      .arg(name, value);
            break;
        case RrImportError::BadSex:
            why = QStringLiteral(
                      "Строка 6 файла «%1» («%2») не указывает пол "
                      "(1 - мужской, 2 - женский).")
                      .arg(name, value);
            break;
        case RrImportError::BadBirthTime:
            // QString::arg fills the lowest remaining placeholder. r.line becomes %1, then name
            // and value become %2 and %3.
            why = QStringLiteral("Строка %1 файла «%2» («%3») не является временем рождения.")
                      .arg(r.line)
                      .arg(name, value);
            break;
        case RrImportError::None:
            break;
    }
    return why + QStringLiteral("\nИмпорт файла не выполнен.");
}

}  // namespace

// ---- photo -----------------------------------------------------------------------------

void PatientForm::choosePhoto() {
    // Cancelling the dialog gives no file and leaves the photo untouched. The filter only steers
    // the dialog: any data QImage can decode is accepted below.
    const auto file = services_.desktop().openFile(
        this, QStringLiteral("Выберите файл"),
        QStringLiteral("Windows BITMAP (*.BMP *.bmp);;Файлы JPEG (*.JPG *.jpg *.jpeg);;"
                       "Файлы GIF (*.GIF *.gif)"));
    if (!file) return;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) {
        // The system's error text goes to the log with the full path, while the operator sees only
        // the file name.
        desktop::logFailure({file->toStdString(), "open photo", f.errorString().toStdString()});
        messages().inform(
            this, QStringLiteral("Не удалось открыть файл «%1».").arg(QFileInfo(*file).fileName()),
            desktop::MessageIcon::Exclamation);
        return;
    }
    const QByteArray bytes = f.readAll();
    QImage image;
    // An empty file counts as not a picture, the same as undecodable data.
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        messages().inform(
            this,
            QStringLiteral("Файл «%1» не является рисунком.").arg(QFileInfo(*file).fileName()),
            desktop::MessageIcon::Exclamation);
        return;
    }
    // The file's own bytes are kept, not a re-encoded image. The QImage only proves they decode.
    photo_.assign(bytes.begin(), bytes.end());
    photoChanged_ = true;
    setDirty(true);
    showPhoto();
}

// Removing counts as a photo change and makes the form dirty, just like choosing a new picture.
void PatientForm::deletePhoto() {
    photo_.clear();
    photoChanged_ = true;
    setDirty(true);
    showPhoto();
}

void PatientForm::copyPhoto() {
    // Copies the picture the panel shows rather than photo_'s bytes. With no picture shown, the
    // clipboard is left as it was.
    if (!photoPanel_->picture().isNull()) {
        QApplication::clipboard()->setImage(photoPanel_->picture());
    }
}

QMenu* PatientForm::photoMenu() {
    // A new menu is built on each call, parented to the form, so its labels and enabled states
    // follow the current photo_.
    auto* menu = new QMenu(this);
    const bool has = !photo_.empty();
    QAction* choose =
        menu->addAction(has ? QStringLiteral("Изменить") : QStringLiteral("Добавить"));
    QAction* remove = menu->addAction(QStringLiteral("Удалить"));
    QAction* copy = menu->addAction(QStringLiteral("Копировать"));
    remove->setEnabled(has);
    copy->setEnabled(has);
    connect(choose, &QAction::triggered, this, &PatientForm::choosePhoto);
    connect(remove, &QAction::triggered, this, &PatientForm::deletePhoto);
    connect(copy, &QAction::triggered, this, &PatientForm::copyPhoto);
    return menu;
}

// ---- RR-file import --------------------------------------------------------------------

void PatientForm::importRrFile() {
    // Only a patient being registered can be filled from a file. On any read or parse failure the
    // box is shown before any field is touched, so the form is left as it was.
    if (request() != shell::Request::Insert) return;
    const auto file = services_.desktop().openFile(this, QStringLiteral("Импорт файла"),
                                                   QStringLiteral("Текстовый файл (*.TXT *.txt)"));
    if (!file) return;
    const RrImportResult result = readRrPatient(file->toStdString());
    desktop::MessageBoxRequest box;
    box.caption = kCaptionKorvan;
    if (!result.ok()) {
        box.text = importFailureText(result, *file);
        box.icon = desktop::MessageIcon::Exclamation;
        messages().show(this, box);
        return;
    }
    const RrPatient& p = *result.patient;
    text("FIRSTNAME")->setText(qs(p.firstName));
    text("SECONDNAME")->setText(qs(p.secondName));
    text("LASTNAME")->setText(qs(p.lastName));
    date("BIRTHDAY")->setDate(p.birthday);
    setSex(p.sex);
    number("BIRTHDHOUR")->setValue(p.birthHour);
    number("BIRTHDMIN")->setValue(p.birthMinute);
    if (p.birthPlace) {
        // The birth place keeps its coordinates only when the city list knows it.
        auto city = tables_.cities().fetchByName(*p.birthPlace);
        if (!city) {
            messages().inform(this, shell::tableErrorText(city.error()),
                              desktop::MessageIcon::Exclamation);
        }
        if (city && *city) {
            text("F00")->setText(qs(*p.birthPlace));
            number("F01")->setValue((*city)->record.F01);
            number("F02")->setValue((*city)->record.F02);
            number("F03")->setValue((*city)->record.F03);
            number("F04")->setValue((*city)->record.F04);
        } else {
            clearBirthPlace();
        }
    }
    // Shown even when the birth place was cleared, since the patient's own fields were filled.
    box.text = QStringLiteral("Импорт файла успешно завершен.");
    box.icon = desktop::MessageIcon::Information;
    messages().show(this, box);
}

}  // namespace korvan::registry
