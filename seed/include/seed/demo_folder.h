#pragma once
// The demo working folder as the screenshots show it: made afresh by prepareDemo from the
// project's own sources in a new temporary folder, which becomes the current folder (the
// program works in its working folder) and is removed again at the end. Every screenshot of a
// patient or an examination is taken on it, so the pictures show what a new user finds.

#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/session.h"
#include "seed/seed.h"

namespace seed {

class DemoFolder {
  public:
    // `ini` is the settings file to start from (prepareDemo keeps it and adds the rest);
    // empty: the demo's own. Null, with the reason on stderr, when the folder was not made.
    static std::unique_ptr<DemoFolder> make(
        const std::string& ini = {},
        const fs::path& sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data");
    ~DemoFolder();
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    const fs::path& root() const { return root_; }
    fs::path dataFolder() const { return root_ / "DataBase"; }
    fs::path knowledgeFolder() const { return root_ / "DataBase1"; }
    // The folder's tables (absolute paths).
    dictionary::Result<std::unique_ptr<dictionary::Session>> open() const;

    // The day the screenshots are taken on: a week after the demo's last examination.
    static std::int32_t today();

  private:
    explicit DemoFolder(fs::path root) : root_(std::move(root)) {}
    fs::path root_;
};

// Demo patients the screenshots show (their records are in data/demo/followup.txt).
namespace demo_patients {
// A skier: every form filled in, a year of monthly examinations at rest and two after training.
inline constexpr const char* kSkier = "00006/25/П";
// Premature beats on every examination, one of them five minutes long.
inline constexpr const char* kPremature = "00007/25/П";
// A healthy man of the control group.
inline constexpr const char* kControl = "00005/24/Н";
}  // namespace demo_patients

}  // namespace seed
