#pragma once
// "Подготовка отчета": the report generator's one window. It shows the stage of the filling in
// its message line and the stages done in its progress bar, has no buttons, and cannot be
// closed while the report is being made.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

namespace ostrel::app {

class ReportWindow final : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kSection = "KorvanReport";

    explicit ReportWindow(QWidget* parent = nullptr);

    void showStage(const QString& message, int done);
    // Once set, the window may close.
    void setFinished() { finished_ = true; }

    QLabel* message() const { return message_; }
    QProgressBar* progress() const { return progress_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* message_;
    QProgressBar* progress_;
    bool finished_ = false;
};

}  // namespace ostrel::app
