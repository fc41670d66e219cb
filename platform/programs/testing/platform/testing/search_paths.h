#pragma once
// For the tests of where programs are found: the search paths that would lead a lookup into
// the current folder, a scope that sets PATH and the current folder and puts both back, and
// small shell scripts that stand in for programs.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace platform::testing {

struct SearchPathKind {
    const char* what;
    // The entries that mean the current folder; nullptr: PATH is not set at all.
    const char* entries;
    // Whether an absolute folder can stand among them (an empty PATH has no room for one).
    bool roomForFolder;

    // PATH's value, with `installed` after the entries when it is given and there is room.
    std::optional<std::string> value(const std::filesystem::path& installed = {}) const {
        if (!entries) return std::nullopt;
        std::string path = entries;
        if (roomForFolder && !installed.empty()) path += ":" + installed.string();
        return path;
    }
};

// "bin" stands for a folder inside the current one: plant there too.
inline constexpr SearchPathKind kSearchPathKinds[] = {
    {"a dot", ".", true},
    {"an empty entry", ":", true},
    {"a relative entry", "bin", true},
    {"an empty search path", "", false},
    {"no search path set", nullptr, false},
};

// While it lives, PATH is `path` (unset for nullopt) and the current folder is `current`.
class SearchPathScope {
  public:
    SearchPathScope(const std::optional<std::string>& path, const std::filesystem::path& current)
        : previousFolder_(std::filesystem::current_path()) {
        if (const char* p = std::getenv("PATH")) previousPath_ = p;
        set(path);
        std::filesystem::current_path(current);
    }
    ~SearchPathScope() {
        set(previousPath_);
        std::error_code ec;
        std::filesystem::current_path(previousFolder_, ec);
    }
    SearchPathScope(const SearchPathScope&) = delete;
    SearchPathScope& operator=(const SearchPathScope&) = delete;

  private:
    static void set(const std::optional<std::string>& path) {
        if (path) {
            ::setenv("PATH", path->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }
    std::filesystem::path previousFolder_;
    std::optional<std::string> previousPath_;
};

// An executable shell script `folder`/`name` with the body, its folder made when missing.
inline std::filesystem::path writeScript(const std::filesystem::path& folder,
                                         const std::string& name, const std::string& body) {
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

}  // namespace platform::testing
