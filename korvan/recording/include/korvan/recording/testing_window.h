#pragma once
// TESTING, "Обследование": records one examination of one patient. The acquisition library
// draws the live trace and the progress bar into the window's drawing surface and reports by
// messages to it; the window shows the signal quality and the last RR interval, lets the
// operator choose amplitude, sweep, lead and trace kind, runs one test, and stores the
// examination with its analysis BLOB and search indices in one transaction.
//
// The library is the process-wide one, used through its exported functions; its timer and
// messages run on the GUI thread between the window's events.

#include <QDialog>
#include <memory>
#include <optional>

#include "dictionary/records.h"
#include "dictionary/session.h"
#include "korvan/recording/examination.h"
#include "korvan/recording/testing_model.h"
#include "platform/winsys.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class DrawingSurface;
}

namespace korvan::recording {

class Services;

class TestingWindow final : public QDialog {
    Q_OBJECT
  public:
    // Who opened the window. The registry records for its operator and leaves the reply to a
    // calling program alone. For a calling program's request the examination takes the date and
    // time of the reply record; once the window closes the reply carries the examination's
    // channel values and comment when it was stored (and only then says so), and the program
    // is told to end.
    enum class Caller { Registry, CallingProgram };

    // A new examination of the patient, dated now; its attributes are GLO:PARAM.
    TestingWindow(Services& services, dictionary::Session& tables,
                  const dictionary::PersonRecord& patient, QWidget* parent = nullptr,
                  Caller caller = Caller::Registry);
    ~TestingWindow() override;

    const TestingModel& model() const { return model_; }
    // The new record as it stands (the comment as last stored into it).
    const dictionary::InspectionRecord& record() const { return record_; }
    // The stored examination, once saved.
    std::optional<dictionary::RowId> storedId() const { return storedId_; }
    // The finished test, once the library reported its end.
    const FinishedTest* finishedTest() const { return finished_ ? &*finished_ : nullptr; }

    // The drawing surface (the client area the library draws into and reports to) and the
    // handles the library knows it and its two panels by.
    platform::DrawingSurface* surface() const { return surface_; }
    platform::Handle clientHandle() const { return client_; }
    QLabel* messageLine() const { return message_; }
    QLabel* warningIcon() const { return icon_; }
    QLabel* rrValue() const { return rr_; }
    QLabel* photo() const { return photo_; }
    QPlainTextEdit* comment() const { return comment_; }
    QPushButton* button(const char* name) const;
    QButtonGroup* amplitude() const { return amplitude_; }
    QButtonGroup* sweep() const { return sweep_; }
    QButtonGroup* lead() const { return lead_; }
    QButtonGroup* signalType() const { return signalType_; }

    // "Сохранить": stores the examination; false when it could not be stored (the operator
    // has been told and the result still waits to be saved).
    bool save();
    // "Закрыть", Esc and the window's close box: while a test records, asks whether to
    // abandon it; after a usable test not yet saved, asks whether to save it first.
    void reject() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls(const dictionary::PersonRecord& patient);
    void loadLibrary();
    void startPressed();
    void optionsPressed();
    void libraryMessage(std::uint32_t event, std::intptr_t lParam);
    void testComplete(std::intptr_t uncoveredPercent);
    void warningTimerFired();
    void restartWarningTimer();
    void refresh();
    void shutDown();
    // The reply record of a calling program, after the window has been closed.
    void completeReply();

    Services& services_;
    dictionary::Session& tables_;
    Caller caller_;
    dictionary::PersonRecord patient_;
    dictionary::InspectionRecord record_;
    TestingModel model_;
    std::optional<FinishedTest> finished_;
    std::optional<dictionary::RowId> storedId_;
    std::int32_t modaX_ = 3, modaY_ = 1, gtype_ = 1;

    platform::DrawingSurface* surface_ = nullptr;
    QWidget* tracePanel_ = nullptr;
    QWidget* progressPanel_ = nullptr;
    platform::Handle client_ = 0, trace_ = 0, progress_ = 0;
    QLabel* message_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* rr_ = nullptr;
    QLabel* photo_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QButtonGroup* amplitude_ = nullptr;
    QButtonGroup* sweep_ = nullptr;
    QButtonGroup* lead_ = nullptr;
    QButtonGroup* signalType_ = nullptr;
    QWidget* leadBox_ = nullptr;
    platform::TimerId warningTimer_ = 0;
    bool opened_ = false;
    bool shutDown_ = false;
    bool callerTold_ = false;
};

}  // namespace korvan::recording
