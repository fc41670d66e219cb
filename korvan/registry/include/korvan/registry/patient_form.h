#pragma once
// UPDATEPERSONS, the form of one patient: identity and registration number, birth data and
// birth place (the synthesis library's input), passport, contact and insurance data, the
// diagnoses, the default examination attributes, a comment and a photo. Saving has the
// synthesis library recompute the patient's synthesis values. The form also starts the
// report programs, shows the synthesis library's window, and fills a new patient from an
// RR-interval text file (F2). Its photo area, the choice of report and the lookup of the
// report programs have files of their own (photo_panel.h, report_kind.h, report_program.h); its
// diagnoses and the files it reads (photo, RR-interval file) are kept apart in
// patient_form_diagnoses.cpp and patient_form_files.cpp.

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "dictionary/session.h"
#include "korvan/registry/photo_panel.h"
#include "korvan/shell/form.h"
#include "korvan/shell/sources.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace korvan::shell {
class BrowseList;
class DateField;
class Services;
}  // namespace korvan::shell

namespace korvan::registry {

class PatientForm final : public shell::RecordForm {
    Q_OBJECT
  public:
    // Insert primes a new record (next running number, today as the last visit); change and
    // view read the patient's row.
    PatientForm(shell::Services& services, dictionary::Session& tables, shell::Request request,
                std::optional<dictionary::RowId> patient = std::nullopt, QWidget* parent = nullptr);

    // False when the patient could not be read or primed (the operator has been told).
    bool isOpen() const { return open_; }
    // The patient's row once stored.
    dictionary::RowId storedId() const { return id_; }

    QTabWidget* tabs() const { return tabs_; }
    // Controls by their field names ("NUMBER", "FIRSTNAME", "BIRTHDAY", "F01", ...).
    QLineEdit* text(const char* field) const;
    shell::DateField* date(const char* field) const;
    QSpinBox* number(const char* field) const;
    QPlainTextEdit* memo(const char* field) const;
    QCheckBox* paidBox() const { return paid_; }
    // PERS:SEX 1 or 2, PERS:FACTORMODE 1..3 as the option buttons show them.
    int sex() const;
    void setSex(int sex);
    int factorMode() const;
    QPushButton* button(const char* name) const;
    QToolButton* tool(const char* name) const;
    shell::BrowseList* diagnosisList() const { return diagnosisList_; }
    const std::vector<dictionary::Stored<dictionary::DiagnosisRecord>>& shownDiagnoses() const {
        return diagnosisSource_.records();
    }
    PhotoPanel* photoPanel() const { return photoPanel_; }
    const std::vector<std::uint8_t>& photo() const { return photo_; }
    // PHOTOCHANGED: the photo was changed and not yet stored.
    bool photoChanged() const { return photoChanged_; }

    // CREATENUMBER: the running number (the table's next one at this moment), this year and
    // the payment mark. Saving draws it again when the number shown is still this one.
    void createNumber();
    // The "..." beside the number: asks first.
    void generateNumber();
    void chooseBirthPlace();
    void clearBirthPlace();
    // READ_PIC, DELETE_PIC, COPY_PIC.
    void choosePhoto();
    void deletePhoto();
    void copyPhoto();
    // The photo menu as a right click shows it (the caller owns it).
    QMenu* photoMenu();
    // F2: a new patient's data from an RR-interval text file.
    void importRrFile();
    // "Особенности": the synthesis library's window on the birth data.
    void showFeatures();
    // "Отчет": the choice of report, then its program with the number and the settings file.
    void startReport();
    void addDiagnosis();
    void changeDiagnosis();
    void deleteDiagnosis();
    // A date field's calendar button; a pick-list field's "..." button.
    void pickDate(const char* field);
    void pickAttribute(const char* field);

    // The record as the fields hold it, with the synthesis values recomputed (CREATEINFOLOMTAN).
    dictionary::PersonRecord recordFromFields() const;

    void done(int r) override;

  protected:
    bool save() override;
    // Back to the form's first field: the registration number while a new patient is
    // registered, the surname when the number cannot be changed.
    void resumeEditing() override;

  private:
    // A field's control as the form's table of fields makes it, with its "..." button when it
    // is a date or has a pick list (else null).
    struct Control {
        QWidget* field;
        QToolButton* button;
    };
    Control control(QWidget* parent, const char* name);
    // A choice's option buttons in `box`, "<name>1" .. with these captions, numbered from 1 in
    // the group returned.
    QButtonGroup* options(QWidget* box, const char* name,
                          std::initializer_list<const char*> captions);
    void buildGeneralTab(QWidget* tab);
    void buildPassportTab(QWidget* tab);
    void buildDiagnosisTab(QWidget* tab);
    void buildOtherTab(QWidget* tab);
    void showRecord();
    void showPhoto();
    void reloadDiagnoses(std::optional<dictionary::RowId> select = std::nullopt);
    std::optional<dictionary::Stored<dictionary::DiagnosisRecord>> currentDiagnosis() const;
    // The number that diagnoses of this patient carry.
    std::string currentNumber() const;
    bool insertPatient(dictionary::PersonRecord& record);

    shell::Services& services_;
    dictionary::Session& tables_;
    bool open_ = false;
    dictionary::RowId id_ = 0;
    dictionary::PersonRecord loaded_;  // as read or primed; fields no window shows come from here
    QString generatedNumber_;          // the number CREATENUMBER last showed
    std::vector<std::uint8_t> photo_;
    bool photoChanged_ = false;
    // Diagnoses of a patient being registered: stored with him, dropped when he is not saved.
    std::vector<dictionary::Stored<dictionary::DiagnosisRecord>> pending_;
    dictionary::RowId nextPendingId_ = 1;

    QTabWidget* tabs_;
    QCheckBox* paid_;
    QButtonGroup* sexGroup_;
    QButtonGroup* stageGroup_;
    PhotoPanel* photoPanel_;
    shell::BrowseList* diagnosisList_;
    shell::RecordListSource<dictionary::Stored<dictionary::DiagnosisRecord>> diagnosisSource_;
};

// The fields of the form's table that have no control of their kind in `form` (a choice: not
// its first option), by name in the table's order; none once the form is built.
QStringList unplacedFields(const QWidget& form);
// The form is built only when its tabs place every field of its table: one they leave out
// would be a null control the first time a record is shown. This stops the program there,
// naming the fields, which the technical log and stderr then read.
void requireEveryFieldPlaced(const QWidget& form);

// UPDATEPERSONS with a delete request: the class library's confirmation, then the patient is
// deleted with his diagnoses and examinations. True when deleted.
bool deletePatient(shell::Services& services, dictionary::Session& tables,
                   dictionary::RowId patient, QWidget* parent);

}  // namespace korvan::registry
