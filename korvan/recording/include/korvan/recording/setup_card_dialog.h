#pragma once
// SETUPCARD, "Настройки": the four signal filters of the recording - high-pass, low-pass,
// adaptive notch and Butterworth - each switched on or off with its parameters. "Применить"
// puts the dialog's values into the program's filter settings; closing otherwise changes
// nothing.

#include <QDialog>

#include "dictionary/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

namespace korvan::shell {
class Session;
}

namespace korvan::recording {

class SetupCardDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SetupCardDialog(shell::Session& session, QWidget* parent = nullptr);

    // The dialog's local copies as its fields hold them now.
    dictionary::settings::FilterSettings values() const;
    QCheckBox* flag(const char* name) const;
    QWidget* field(const char* name) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    shell::Session& session_;
    dictionary::settings::FilterSettings local_;
    bool placed_ = false;
};

}  // namespace korvan::recording
