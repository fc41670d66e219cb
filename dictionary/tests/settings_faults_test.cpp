// The typed settings over a read-only and a big settings file: each failed write reaches the
// handler and leaves the file, and each group of keys is one write.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dictionary/settings.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;
using namespace dictionary::settings;

namespace {

std::int64_t bytesWritten() {
    std::ifstream in("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (in >> key >> value) {
        if (key == "wchar:") return value;
    }
    return -1;
}

// The tests make the file read-only: it is made writable again before it goes.
class FaultSettings : public dictionary::settings::testing::SettingsTest {
  protected:
    // Restores mode 0644 before the base fixture deletes the folder. It runs even when an
    // assertion ended the test before the test's own chmod back.
    void TearDown() override {
        ::chmod(file().c_str(), 0644);
        SettingsTest::TearDown();
    }
};

// The file is made 0444 before Settings is built, so each of five calls fails in turn.
// openDataFolders writes back the default for the blank WorkDir, then come writeOnFrameClose,
// updatePlacement, writeFilters and close. Each call reports once to the handler, and the file
// keeps its bytes.
TEST_F(FaultSettings, EveryFailedWriteReachesTheHandlerAndLeavesTheFile) {
    const std::string before = "[Config]\nWorkDir=   \n";
    put(before);
    // An ASSERT, because if chmod failed the writes would succeed and every later check would
    // mislead.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    Settings s(file());
    std::vector<std::string> failures;
    // The handler captures failures by reference and must be set before the first write.
    // openDataFolders already writes.
    s.setWriteFailureHandler(
        [&](const platform::IniWriteResult& r) { failures.push_back(r.message); });

    // The defaults are still returned even though writing them back fails.
    const DataFolders folders = s.openDataFolders();  // blank: the defaults, written back
    EXPECT_EQ(folders.workDir, "DataBase");
    EXPECT_FALSE(s.writeOnFrameClose(folders, 0, 1));
    EXPECT_FALSE(s.updatePlacement(section::kMain, WindowPlacement{false, false, 1, 2, 300, 200}));
    EXPECT_FALSE(s.writeFilters(FilterSettings{}));
    EXPECT_FALSE(s.close());
    // Exactly five messages, one per failed call. A silent failure or a duplicate report changes
    // the count.
    ASSERT_EQ(failures.size(), 5u);
    for (const auto& m : failures) EXPECT_NE(m.find("read-only"), std::string::npos) << m;
    EXPECT_EQ(get(), before);
    // The placement that failed to save is not kept in memory either.
    EXPECT_FALSE(s.fetchPlacement(section::kMain)) << "an unsaved place is not read back";

    ::chmod(file().c_str(), 0644);
    // With write permission restored, the same object succeeds and reports nothing, so a past
    // failure does not stick to it.
    failures.clear();
    EXPECT_TRUE(s.updatePlacement(section::kMain, WindowPlacement{false, false, 1, 2, 300, 200}));
    EXPECT_TRUE(failures.empty());
}

// Builds a file of about 2 MiB and checks each group write through the kernel's wchar counter. A
// group written as one rewrite adds about one file size, which is under the 2 × size limit.
// Writing the thirteen filter keys one at a time would add about 13 × size.
TEST_F(FaultSettings, AGroupOfKeysIsOneWriteOfTheFile) {
    std::string big;
    while (big.size() < 2 * 1024 * 1024) big += "[Other" + std::to_string(big.size()) + "]\nX=1\n";
    put(big);
    const auto size = std::int64_t(fs::file_size(file()));
    // The skip check runs before Settings exists, so a skipped test writes nothing.
    if (bytesWritten() < 0) GTEST_SKIP() << "no I/O accounting in /proc/self/io";
    Settings s(file());
    struct Case {
        const char* what;
        std::function<platform::IniWriteResult()> write;
    };
    // All cases share one object. The placement written first is read back at the end, which shows
    // that the later group writes kept it.
    const Case cases[] = {
        {"a window's place",
         [&] {
             return s.updatePlacement(section::kMain, WindowPlacement{true, false, 1, 2, 3, 4});
         }},
        {"the frame's closing keys",
         [&] {
             return s.writeOnFrameClose({"A", "B"}, 1, 1);
         }},
        {"the thirteen filter keys", [&] { return s.writeFilters(FilterSettings{}); }},
        {"the settings dialog",
         [&] {
             return s.writeFromSettingsDialog({"A", "B"}, 0, 0, {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t start = bytesWritten();
        ASSERT_TRUE(c.write());
        EXPECT_LT(bytesWritten() - start, 2 * size);
    }
    // A fresh Settings reads from disk, not from the writer's memory.
    EXPECT_EQ(Settings(file()).fetchPlacement(section::kMain),
              (WindowPlacement{true, false, 1, 2, 3, 4}));
}

}  // namespace
