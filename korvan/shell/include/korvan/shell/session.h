#pragma once
// What the procedures of one program run share: the settings file, the globals the frame
// reads at opening (data folders, table paths, recording parameters, filter settings), the
// frame as the receiver of posted events, the registry's presence, and the desktop services.
// One per process, owned by the program entry; used on the GUI thread only.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/import_group.h"
#include "dictionary/records.h"
#include "dictionary/settings.h"
#include "korvan/requests_core/request_file.h"

namespace platform {
class TimerService;
}

namespace desktop {
class Desktop;
class HelpService;
}  // namespace desktop

namespace korvan::shell {

class MainFrame;

struct ShellGlobals {
    dictionary::settings::DataFolders folders;  // GLO:WORKDIR, GLO:WORKDIR1
    dictionary::TablePaths tables;         // GLO:FILENAME: where tables opened from now on live
    dictionary::OpenOptions tableOptions;  // how long an opening waits for another's lock
    dictionary::settings::ConfigOptions options;   // GLO:ABOUTMODE, GLO:TESTINGTIMEBYTE, ...
    dictionary::settings::FilterSettings filters;  // the thirteen GLO: filter settings
    dictionary::ExaminationAttributes param;       // GLO:PARAM
    std::int32_t currentChannel = 1;      // GLO:CURRENTCHANNEL: the lead recorded, 1..6, per run
    dictionary::ImportGroup importGroup;  // IMPORTGROUP: the reply to a calling program
    // The calling program's request (EXTERNALREQUEST, PERSONNUMBER, RETURNHANDLE, ...), read
    // when the frame opens; number 0 without one.
    requests::ExternalRequest request;
    // SENDMESSAGE:TESTCOMPLETE: the requested recording was stored and the reply is complete.
    bool sendTestComplete = false;
};

class Session {
  public:
    // While the session lives, a failed write of the settings file tells the operator, once
    // a run, that the settings were not saved.
    Session(dictionary::settings::Settings& settings, desktop::Desktop& desktop,
            desktop::HelpService& help, platform::TimerService& timers);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    dictionary::settings::Settings& settings() { return settings_; }
    ShellGlobals& globals() { return globals_; }
    const ShellGlobals& globals() const { return globals_; }
    desktop::Desktop& desktop() { return desktop_; }
    desktop::HelpService& help() { return help_; }
    platform::TimerService& timers() { return timers_; }

    // The program's working folder, against which the settings dialog's folder histories
    // lie; empty means the process's current directory.
    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    void setWorkingFolder(std::filesystem::path folder) { workingFolder_ = std::move(folder); }

    // A calling program's request is active: the frame neither reads nor writes the data
    // folders of the settings file's [Config] as its own. The frame sets it when it reads a
    // request.
    bool requestActive() const { return requestActive_; }
    void setRequestActive(bool active) { requestActive_ = active; }

    // The program's command line (its name first), where the frame looks for `ini=`.
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // What the frame runs once it has opened when a request is active (the program wires the
    // requested procedures in); none: the request is left undone.
    using RequestHandler = std::function<void(MainFrame& frame)>;
    void setRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }
    const RequestHandler& requestHandler() const { return requestHandler_; }

    // Rebuilds the table paths from the data folders (at frame opening and after the settings
    // dialog); tables opened later use them, tables already open keep theirs.
    void buildTablePaths();
    // The pick list file `fileName` of the knowledge-base folder.
    std::filesystem::path pickListPath(const QString& fileName) const;

    // MAINTHREAD: the frame, to which procedures post their events.
    QObject* mainThread() const { return mainThread_; }
    void setMainThread(QObject* frame) { mainThread_ = frame; }
    // Queues the event for the frame; false when no frame is open.
    bool postToMainThread(QEvent::Type type);

    // MAINTABLETHREAD: non-zero while the patient registry is open.
    int mainTableThread() const { return mainTableThread_; }
    // The registry calls this on opening (its id) and closing (0); it posts the state event.
    void setMainTableThread(int id);

    // Procedures that the frame starts as windows of their own ("on their own thread"): the
    // factory builds the window; the frame places it in its MDI area, where it takes the place
    // remembered in `placementSection` (none when empty) and leaves its place there on closing.
    using ProcedureFactory = std::function<QWidget*(Session&)>;
    void registerProcedure(const QString& name, ProcedureFactory factory,
                           std::string placementSection = {});
    bool hasProcedure(const QString& name) const;
    // A new window of the procedure, or null when none is registered.
    QWidget* createProcedure(const QString& name);
    // The settings section of the procedure's window place; empty for none.
    std::string placementSection(const QString& name) const;

  private:
    void settingsNotSaved();

    dictionary::settings::Settings& settings_;
    desktop::Desktop& desktop_;
    desktop::HelpService& help_;
    platform::TimerService& timers_;
    ShellGlobals globals_;
    std::filesystem::path workingFolder_;
    bool requestActive_ = false;
    std::vector<std::string> arguments_;
    RequestHandler requestHandler_;
    bool toldSettingsNotSaved_ = false;
    QPointer<QObject> mainThread_;
    int mainTableThread_ = 0;
    struct Procedure {
        ProcedureFactory factory;
        std::string section;
    };
    std::map<QString, Procedure> procedures_;
};

}  // namespace korvan::shell
