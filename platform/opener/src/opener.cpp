/*
 * Runs the desktop opener on one target and turns how it ended into an Outcome. open locates the
 * program through findInstalled and spawns it with the target as its only argument. It then polls
 * for the opener's end every 20 ms up to waitMs and maps the exit status through outcomeOf. An
 * opener still running is handed to a detached thread that reaps it.
 */
#include "platform/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/programs.h"

extern char** environ;

namespace platform::opener {

Outcome outcomeOf(bool crashed, int exitCode) {
    if (crashed) return Outcome::Crashed;
    switch (exitCode) {
        case 0:
            return Outcome::Taken;
        case 3:
            return Outcome::NoProgram;
        case 4:
            return Outcome::ProgramFailed;
        default:
            return Outcome::Failed;
    }
}

Ending open(const std::string& target, int waitMs, const char* program) {
    const std::filesystem::path file = programs::findInstalled(program);
    if (file.empty()) return {Outcome::NotStarted, 0};
    std::string name = program;
    // argv needs mutable char*, hence the copy of the name; the target goes in as one argument, so
    // spaces in it need no quoting.
    char* argv[] = {name.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return {Outcome::NotStarted, 0};
    }
    int status = 0;
    pid_t done = 0;
    // With waitMs of 0 or less no poll happens, and the opener counts as still running.
    for (int waited = 0; waited < waitMs; waited += 20) {
        done = waitpid(pid, &status, WNOHANG);
        if (done != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return {Outcome::Taken, 0};
    }
    if (done < 0) return {Outcome::Taken, 0};  // not ours to reap any more: nothing known
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        return {outcomeOf(false, code), code};
    }
    return {Outcome::Crashed, 0};
}

}  // namespace platform::opener
