#pragma once
// A session of the shell that needs no desktop and no operator: the desktop (message boxes,
// dialogs, pick lists) and help answered by script (the date and clock the system's unless set),
// timers on a virtual clock. Screenshot renderers and benchmarks run windows on it.

#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/help.h"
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

    dictionary::settings::Settings settings;
    desktop::ScriptedDesktop desktop{kProductTitle};
    desktop::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers{clock};
    Session session{settings, desktop, help, timers};
};

}  // namespace korvan::shell
