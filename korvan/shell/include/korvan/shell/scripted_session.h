#pragma once
// A session of the shell that needs no desktop and no operator: message boxes, the folder
// chooser and help answered by script, timers on a virtual clock. Screenshot renderers and
// benchmarks run windows on it.

#include <filesystem>

#include "desktop/help.h"
#include "desktop/message_box.h"
#include "dictionary/settings.h"
#include "korvan/shell/session.h"
#include "korvan/shell/title.h"
#include "platform/virtual_time.h"

namespace korvan::shell {

struct ScriptedSession {
    ScriptedSession(const std::filesystem::path& settingsFile,
                    const std::filesystem::path& workingFolder)
        : settings(settingsFile) {
        session.setWorkingFolder(workingFolder);
    }
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    settings::Settings settings;
    desktop::ScriptedMessageBoxService messages{shell::kProductTitle};
    desktop::ScriptedFolderChooser chooser;
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers{clock};
    Session session{settings, messages, chooser, help, timers};
};

}  // namespace korvan::shell
