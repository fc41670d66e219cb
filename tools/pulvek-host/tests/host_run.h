#pragma once
// What the test host's tests share: running the host and reading what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pulvek_host::test {

struct HostRun {
    int code;
    std::string out;
};

// Runs the host with the given arguments, stdout and stderr together. Only the tests' own
// paths and options reach this command line.
inline HostRun host(const std::string& args) {
    const std::string cmd = std::string(PULVEK_HOST) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

}  // namespace pulvek_host::test
