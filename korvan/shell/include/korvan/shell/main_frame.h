#pragma once
// MAIN: the MDI frame. Opening reads the settings into the session's globals and builds the
// table paths; the menu starts the patient registry as a window of its own, runs the settings
// dialog, the help and the About window, and asks before exiting; the status bar shows the
// day, the date and the clock; the registry's state event disables the registry and settings
// commands while it is open. Closing writes the frame's settings.

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;

namespace desktop {
class HelpKey;
}

namespace korvan::shell {

class Session;

class MainFrame final : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* kPersonsTable = "PERSONSTABLE";

    // Frame opening: the window, its remembered place (section "Main"), the calling program's
    // request, and the settings read into the session's globals.
    explicit MainFrame(Session& session, QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return mdi_; }
    // Commands by their control names: "PERSONSTABLE", "CONFIG", "EXIT", "EXIT1", "ABOUT",
    // "CUT", "COPY", "PASTE", "TILE", "CASCADE", "ARRANGE", "HELPCONTENTS", "HELPSEARCH",
    // "HELPONHELP".
    QAction* command(const QString& name) const;

    // The frame has opened: it becomes MAINTHREAD, builds the table paths, shows the splash
    // when configured, and dispatches the calling program's request. Runs once, right after
    // the frame is first shown.
    void opened();

    // Starts a procedure as a window of its own in the MDI area; null when none is known (or
    // the procedure ended without a window).
    QWidget* startProcedure(const QString& name);
    // A window of its own that a procedure started for a calling program shows over the frame
    // (the same window the registry shows modally): it closes with the frame, and while it
    // refuses to close the frame stays open.
    void adoptWindow(QWidget* window);

    // WINDOWHANDLE: the frame's handle as the reply's wParam carries it (never 0).
    std::uint32_t windowHandle();

    // "Выход": asks, and on Yes posts the close request to the frame.
    void confirmExit();
    // "Настройка программы".
    void runSettings();
    // After the settings dialog was applied: empty folders fall back to their defaults (written
    // when no request is active) and the table paths are rebuilt.
    void settingsApplied();

    // Day number and clock value of "now" for the status bar (tests fix them).
    using Now = std::function<std::pair<std::int32_t, std::int32_t>()>;
    void setNow(Now now) { now_ = std::move(now); }
    // Zone 2 and 3 of the status bar, set now.
    void refreshStatus();
    QString dayZoneText() const;
    QString clockZoneText() const;
    // The frame's timer (one second).
    const QTimer& statusTimer() const { return statusTimer_; }

    // How the About window is shown (tests record instead of running it modally).
    using AboutRunner = std::function<void(bool splash)>;
    void setAboutRunner(AboutRunner runner) { aboutRunner_ = std::move(runner); }

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void registryStateChanged();
    void arrangeIcons();
    void clipboard(const char* slot);
    void openHelp(const QString& page);
    // The command-line request of a calling program: read at opening, dispatched once the frame
    // has opened (through the session's request handler), answered on closing.
    void readExternalRequest();
    void dispatchExternalRequest();
    void replyToCallingProgram();

    Session& session_;
    QMdiArea* mdi_;
    QLabel* zone1_;
    QLabel* zone2_;
    QLabel* zone3_;
    QTimer statusTimer_;
    Now now_;
    AboutRunner aboutRunner_;
    std::unique_ptr<desktop::HelpKey> helpKey_;
    std::vector<QPointer<QWidget>> adopted_;
    bool opened_ = false;
    bool closing_ = false;
};

}  // namespace korvan::shell
