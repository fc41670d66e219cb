/*
 * Finds a program by absolute path only. A name with a slash must already be absolute; otherwise
 * the program folder is tried, then each absolute entry of the search path in order. Relative
 * entries are skipped, and a candidate must be a regular file this process may execute.
 */
#include "platform/programs.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform::programs {
namespace {

namespace fs = std::filesystem;

bool runnable(const fs::path& file) {
    std::error_code ec;
    // The error_code form makes a missing or unreadable path count as not runnable instead of
    // throwing.
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// $PATH as it stands (set but empty is empty); unset, the system's default, as exec takes it.
std::string searchPath() {
    if (const char* path = std::getenv("PATH")) return path;
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return {};
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    // confstr's size includes the terminating NUL, which this drops.
    path.resize(size - 1);
    return path;
}

}  // namespace

fs::path ownFolder() {
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running executable.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

fs::path findInstalled(std::string_view name) {
    return findInstalled(name, ownFolder());
}

fs::path findInstalled(std::string_view name, const fs::path& programFolder) {
    if (name.empty() || name == "." || name == "..") return {};
    if (name.find('/') != std::string_view::npos) {
        const fs::path given(name);
        return given.is_absolute() && runnable(given) ? given : fs::path();
    }
    if (programFolder.is_absolute() && runnable(programFolder / name)) return programFolder / name;
    const std::string path = searchPath();
    // start may equal size, so a trailing colon or an empty PATH yields a final empty entry; empty
    // entries are relative and skipped.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const fs::path folder(path.substr(start, end - start));
        if (folder.is_absolute() && runnable(folder / name)) return folder / name;
        start = end + 1;
    }
    return {};
}

}  // namespace platform::programs
