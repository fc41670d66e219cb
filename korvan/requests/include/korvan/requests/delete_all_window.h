#pragma once
// DELETEALLRECORDS, "Processing Records": deletes every examination of the requested patient,
// a few at each tick of its timer, showing how far it got; "Отменить" stops it. When it ends
// (all deleted, a failure, or stopped) the frame is told to close, which ends the program and
// sends the reply. Its place is kept in section "DeleteAllRecords".

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "dictionary/session.h"
#include "korvan/requests_core/delete_all.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvan::shell {
class Session;
}

namespace korvan::requests {

class DeleteAllRecordsWindow final : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kProcedure = "DELETEALLRECORDS";

    // Opens the window's own table session (waiting for another workstation's lock off the
    // window thread); when the tables cannot be opened the operator is told, the frame is told
    // to close down and nothing is returned.
    static DeleteAllRecordsWindow* open(shell::Session& shell, const std::string& number,
                                        QWidget* parent = nullptr);
    DeleteAllRecordsWindow(shell::Session& shell, std::unique_ptr<dictionary::Session> tables,
                           const std::string& number, QWidget* parent = nullptr);
    ~DeleteAllRecordsWindow() override;

    const DeleteAllRun& run() const { return run_; }
    QProgressBar* thermometer() const { return thermometer_; }
    QLabel* statusLine() const { return status_; }
    QLabel* percentLine() const { return percent_; }
    QPushButton* cancelButton() const { return cancel_; }
    // One tick of the window's timer (tests run them one by one).
    void tick();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    // The run has ended: the frame is told, and the window closes unless it is closing.
    void end(bool closeWindow = true);

    shell::Session& shell_;
    std::unique_ptr<dictionary::Session> tables_;
    DeleteAllRun run_;
    QTimer timer_;
    QProgressBar* thermometer_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* percent_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool ended_ = false;
};

}  // namespace korvan::requests
