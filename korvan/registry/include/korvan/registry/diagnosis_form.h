#pragma once
// UPDATEDIAGNOSIS, the form of one diagnosis of a patient: an ICD-10 code below the chapters
// (checked against the catalogue, or picked from its tree), who made the diagnosis and when,
// whether and when it was withdrawn and by whom, and a comment. Where the record is stored is
// the caller's: a patient being registered keeps his diagnoses until he is saved.

#include <functional>
#include <optional>

#include "dictionary/session.h"
#include "korvan/shell/form.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace korvan::shell {
class Services;
class DateField;
}  // namespace korvan::shell

namespace korvan::registry {

class DiagnosisForm final : public shell::RecordForm {
    Q_OBJECT
  public:
    // Stores the record as the form saves it; a failure keeps the form open.
    using Store = std::function<dictionary::Status(const dictionary::DiagnosisRecord&)>;

    // An insert starts with the patient's number and today as the date established (the
    // caller's record gives the number).
    DiagnosisForm(shell::Services& services, dictionary::Session& tables, shell::Request request,
                  dictionary::DiagnosisRecord record, Store store, QWidget* parent = nullptr);

    // The record as saved.
    const dictionary::DiagnosisRecord& record() const { return record_; }

    QLineEdit* codeField() const { return code_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* firstNameField() const { return firstName_; }
    QLineEdit* lastNameField() const { return lastName_; }
    shell::DateField* firstDateField() const { return firstDate_; }
    shell::DateField* lastDateField() const { return lastDate_; }
    QCheckBox* removedBox() const { return removed_; }
    QPlainTextEdit* commentField() const { return comment_; }
    QToolButton* tool(const char* name) const;
    // "save" ("Сохранить") and "cancel" ("Отменить").
    QPushButton* button(const char* name) const;

    // The code field was accepted: a code of the catalogue below the chapters takes the
    // catalogue's spelling and name; anything else is refused with a message, the name is
    // cleared and the focus returns to the code. True when the code was taken.
    bool checkCode();
    // "..." beside the code: the ICD-10 picker.
    void chooseCode();
    // "..." beside who made / withdrew the diagnosis: the list of specialists.
    void pickFirstName();
    void pickLastName();
    void pickFirstDate();
    void pickLastDate();

    void done(int r) override;

  protected:
    bool save() override;

  private:
    // The withdrawal fields are open only for a withdrawn diagnosis; opening them fills an
    // empty withdrawal date with today.
    void removalFieldsFollowFlag();
    // The catalogue row of the code in the field when it lies below the chapters.
    std::optional<dictionary::Mkb10Record> catalogueRow();

    shell::Services& services_;
    dictionary::Session& tables_;
    dictionary::DiagnosisRecord record_;
    Store store_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* firstName_;
    QLineEdit* lastName_;
    shell::DateField* firstDate_;
    shell::DateField* lastDate_;
    QCheckBox* removed_;
    QPlainTextEdit* comment_;
};

}  // namespace korvan::registry
