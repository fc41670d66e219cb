#pragma once
// LOADPARAM, "Параметры обследования": before a new recording the operator confirms or edits
// the examination's attributes. They start from the patient's usual ones and are edited in
// GLO:PARAM itself, which the recording copies into the new examination.

#include <QDialog>

#include "dictionary/records.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace korvan::recording {

class Services;

class LoadParamDialog final : public QDialog {
    Q_OBJECT
  public:
    LoadParamDialog(Services& services, const dictionary::PersonRecord& patient,
                    QWidget* parent = nullptr);

    QLineEdit* field(const char* name) const;
    QPushButton* button(const char* name) const;
    QButtonGroup* stage() const { return stage_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    // The "..." button: a non-blank pick replaces the field with its first 10 characters.
    void pick(QLineEdit* field, const QString& fileName);
    void copyToParam();

    Services& services_;
    QButtonGroup* stage_;
    bool placed_ = false;
};

}  // namespace korvan::recording
