#pragma once
// What the report generator's tests share: the one application object (charts need fonts), the
// sibling product's sample as the seed tool builds it, made once per test program, and fresh
// copies of it that a test may change.

#include <QGuiApplication>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "mirell/report.h"
#include "office/word_class.h"
#include "platform/automation/host.h"
#include "platform/testing/docx_fixture.h"

namespace mirell::testing {

namespace fs = std::filesystem;

// Never destroyed: Qt's objects that outlive the tests must not find it gone.
QGuiApplication& app();

// The main product's knowledge base in the folder's DataBase1, which the sibling sample needs.
void mainKnowledgeBase(const fs::path& folder);
// A working folder with the main knowledge base and the sibling sample (built on first use).
const fs::path& sampleFolder();

// The sample's key values, as its source file gives them.
inline constexpr const char* kMan = "Д-0101";
inline constexpr std::int32_t kManDate = 82105;    // 14.10.2025
inline constexpr std::int32_t kManTime = 3420001;  // 09:30:00.00
inline constexpr const char* kWoman = "Д-0102";
inline constexpr std::int32_t kWomanDate = 82106;    // 15.10.2025
inline constexpr std::int32_t kWomanTime = 3993001;  // 11:05:30.00

// A copy of the sample's sibling files, the template and Dorsen.INI in a folder of its own.
struct SampleCopy {
    SampleCopy();
    platform::testing::TempDir dir;
    fs::path folder;
    mirell::SiblingPaths paths;
    // Runs SQL on one of the copy's database files (to change marks, exclusions, sex).
    void exec(const fs::path& file, const std::string& sql) const;
    std::unique_ptr<mirell::Database> open() const;
};

// Word as a build drives it: our Word server on a host of its own and the Word class on its
// control; the documents it was asked to show are noted.
struct WordOnServer {
    WordOnServer();
    WordOnServer(const WordOnServer&) = delete;
    WordOnServer& operator=(const WordOnServer&) = delete;
    platform::automation::AutomationHost host;
    office::MSWordClass word;
    std::vector<fs::path> shown;
};

// A picture writer for which memory runs out.
struct StarvedPictures : mirell::ChartPictureWriter {
    std::string write(mirell::ChartId, const mirell::ChartQueue&, const std::string&,
                      const fs::path&) override {
        throw std::bad_alloc();
    }
};

}  // namespace mirell::testing
