#pragma once
// The desktop's opener (xdg-open), which hands a file or a web page to the program the desktop
// has for it, and what its end says. It ends at once with 0 when that program took the target,
// 3 when nothing on this desktop opens such a target, 4 when the program it chose failed; or it
// stays while a program it started itself shows the target. The programs' documents and their
// help pages are both handed to it, and both read its end here.

#include <string>

namespace platform::opener {

inline constexpr const char* kProgram = "xdg-open";

enum class Outcome {
    Taken,          // a program took the target (or still shows it, started by the opener)
    NotStarted,     // the opener itself could not be started
    NoProgram,      // 3: nothing on this desktop opens such a target
    ProgramFailed,  // 4: the program it chose could not open it
    Failed,         // any other exit code: the opener's own failure
    Crashed,        // ended by a signal
};

// The outcome of an opener that ended: by a signal when `crashed`, else with `exitCode`.
Outcome outcomeOf(bool crashed, int exitCode);

struct Ending {
    Outcome outcome = Outcome::Taken;
    int exitCode = 0;  // when it ended with one
};

// Starts the opener (`program`, found as platform/programs.h finds every program the system
// starts, or an absolute path) on `target` with an argument list and gives it `waitMs` to end; an
// opener still running then counts as having taken the target and is reaped when it ends, never
// waited for.
Ending open(const std::string& target, int waitMs, const char* program = kProgram);

}  // namespace platform::opener
