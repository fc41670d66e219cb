#pragma once
// For tests: names that are not regular files (a folder, a FIFO, a device) to give a reader
// that must refuse them at once. A reader that blocks on the FIFO is released after a while by
// a writer that opens and closes it, so a faulty reader fails its test instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

class SpecialFiles {
  public:
    struct Case {
        const char* what;
        std::filesystem::path path;
        const char* word;  // how a message names it
    };

    SpecialFiles() {
        static int serial = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("korvan_special_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(root_ / "folder.Hrv");
        ::mkfifo(fifo().c_str(), 0600);
        watchdog_ = std::thread([this] { release(); });
    }
    ~SpecialFiles() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        watchdog_.join();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    SpecialFiles(const SpecialFiles&) = delete;
    SpecialFiles& operator=(const SpecialFiles&) = delete;

    std::filesystem::path folder() const { return root_ / "folder.Hrv"; }
    std::filesystem::path fifo() const { return root_ / "pipe.Hrv"; }
    static std::filesystem::path device() { return "/dev/null"; }
    const std::filesystem::path& root() const { return root_; }

    std::vector<Case> cases() const {
        return {{"a folder", folder(), "folder"},
                {"a FIFO", fifo(), "pipe"},
                {"a device", device(), "device"}};
    }

  private:
    void release() {
        std::unique_lock<std::mutex> lock(m_);
        while (!cv_.wait_for(lock, std::chrono::seconds(3), [this] { return stop_; })) {
            // Succeeds only when a reader has the FIFO open: it then sees the end of the data.
            const int fd = ::open(fifo().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }

    std::filesystem::path root_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread watchdog_;
};

}  // namespace platform::testing
