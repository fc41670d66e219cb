#pragma once
// For tests: a fresh folder under the system's temporary folder, removed with its content when
// the object goes, so that no run leaves its files behind. Named by the process and a serial,
// so that test processes running at the same time never share one.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::testing {

struct ScratchFolder {
    explicit ScratchFolder(std::string_view prefix = "korvan") : path(make(prefix)) {}
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(std::string_view name) const { return path / name; }

    const std::filesystem::path path;

  private:
    static std::filesystem::path make(std::string_view prefix) {
        static std::atomic<int> serial{0};
        for (;;) {
            std::filesystem::path p = std::filesystem::temp_directory_path() /
                                      (std::string(prefix) + "_" + std::to_string(::getpid()) +
                                       "_" + std::to_string(serial++));
            // A leftover of an earlier process with the same number is not reused.
            if (std::filesystem::create_directories(p)) return p;
        }
    }
};

}  // namespace platform::testing
