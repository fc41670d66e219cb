#pragma once
// GETREPORTNUMBER: which report the patient form starts.

#include <QDialog>

class QButtonGroup;

namespace korvan::shell {
class Services;
}

namespace korvan::registry {

// GETREPORTNUMBER, "Вид отчета": one of the three report kinds, starting at the last one
// applied.
class ReportKindDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ReportKindDialog(shell::Services& services, QWidget* parent = nullptr);
    // 1 "Соматотип", 2 "Соционика", 3 "Типология по Ануашвили".
    int kind() const;
    void setKind(int kind);
    // "Применить": remembers the kind and closes.
    void apply();
    void done(int r) override;

  private:
    shell::Services& services_;
    QButtonGroup* kinds_;
};

// The report kind chosen, or 0 when cancelled.
int getReportNumber(shell::Services& services, QWidget* parent);

}  // namespace korvan::registry
