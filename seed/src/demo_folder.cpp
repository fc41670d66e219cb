/*
 * Makes a throwaway demo folder under the system temp directory, fills it with prepareDemo and
 * makes it the current directory; any failure prints to stderr and yields nullptr. The destructor
 * deletes the folder again, and open reads its data and knowledge tables through a new session.
 */
#include "seed/demo_folder.h"

#include <unistd.h>

#include <cstdio>

#include "dictionary/dates.h"
#include "platform/whole_file.h"

namespace seed {

std::unique_ptr<DemoFolder> DemoFolder::make(const std::string& ini, const fs::path& sourceDir) {
    std::string pattern = (fs::temp_directory_path() / "korvan-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("korvan demo folder");
        return nullptr;
    }
    // Owned from here on, so each early return below deletes the half-made folder through the
    // destructor.
    std::unique_ptr<DemoFolder> folder(new DemoFolder(pattern));
    // Optional INI text is written before prepareDemo runs, so the file is already present when
    // prepareDemo checks it.
    if (!ini.empty()) {
        if (const auto failed = platform::text::writeWholeFile(folder->root_ / "Korvan.INI", ini)) {
            std::fprintf(stderr, "Korvan.INI: %s\n", failed->message.c_str());
            return nullptr;
        }
    }
    std::vector<std::string> log;
    if (Status st = prepareDemo(folder->root_, sourceDir, log); !st) {
        std::fprintf(stderr, "the demo folder was not made: %s\n", st.error().message.c_str());
        return nullptr;
    }
    std::error_code ec;
    fs::current_path(folder->root_, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder->root_.c_str(), ec.message().c_str());
        return nullptr;
    }
    return folder;
}

DemoFolder::~DemoFolder() {
    std::error_code ec;
    // If the folder is the current directory, the process first moves to its parent so it is not
    // left inside a removed directory; only an exact match is checked.
    if (fs::current_path(ec) == root_) fs::current_path(root_.parent_path(), ec);
    fs::remove_all(root_, ec);
}

dictionary::Result<std::unique_ptr<dictionary::Session>> DemoFolder::open() const {
    return dictionary::Session::open(
        dictionary::tablePaths(dataFolder().string(), knowledgeFolder().string()));
}

// Fixed rather than read from the clock, so anything computed from it is the same on every run.
std::int32_t DemoFolder::today() {
    return dictionary::dayNumber(2026, 12, 14);
}

}  // namespace seed
