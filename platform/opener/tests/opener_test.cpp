// The desktop's opener played by small scripts: each way it can end read the one way, the target
// handed over as its only argument, and an opener that stays (showing the target) not waited for.

#include "platform/opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::opener::Outcome;

TEST(DesktopOpener, EachEndIsReadOneWayAndTheTargetIsItsOnlyArgument) {
    const platform::testing::ScratchFolder dir("opener");
    const fs::path asked = dir / "asked.txt";
    struct Case {
        const char* what;
        std::optional<std::string> body;  // the script's; none: there is no opener
        Outcome outcome;
        int exitCode;
    };
    const Case cases[] = {
        {"not there", std::nullopt, Outcome::NotStarted, 0},
        {"taken", "exit 0", Outcome::Taken, 0},
        {"nothing opens it", "exit 3", Outcome::NoProgram, 3},
        {"the program failed", "exit 4", Outcome::ProgramFailed, 4},
        {"its own failure", "exit 7", Outcome::Failed, 7},
        {"killed", "kill -9 $$", Outcome::Crashed, 0},
    };
    const std::string target = (dir / "Отчет с пробелом.doc").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(asked);
        const fs::path script = dir / "opener";
        fs::remove(script);
        if (c.body) {
            std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << asked.string()
                                  << "'\n"
                                  << *c.body << "\n";
            fs::permissions(script, fs::perms::owner_all);
        }
        const platform::opener::Ending e = platform::opener::open(target, 2000, script.c_str());
        EXPECT_EQ(e.outcome, c.outcome);
        EXPECT_EQ(e.exitCode, c.exitCode);
        if (c.body) {
            std::ifstream in(asked);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), target + "|1");
        }
    }
}

TEST(DesktopOpener, AnOpenerThatStaysHasTakenTheTargetAndIsNotWaitedFor) {
    const platform::testing::ScratchFolder dir("opener");
    const fs::path script = dir / "opener";
    std::ofstream(script) << "#!/bin/sh\nsleep 2\nexit 3\n";
    fs::permissions(script, fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    const platform::opener::Ending e = platform::opener::open("page.html", 100, script.c_str());
    EXPECT_EQ(e.outcome, Outcome::Taken);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// An opener placed among the data (the working folder, which is the current one, or a folder
// inside it) is never started, whatever the search path; an installed one is. The name is one
// of the test's own, so that no opener of this machine's is ever started on the target.
TEST(FaultDesktopOpener, NoOpenerOfTheWorkingFolderIsStarted) {
    constexpr const char* kName = "korvan-test-opener";
    for (const auto& kind : platform::testing::kSearchPathKinds) {
        for (const bool installed : {false, true}) {
            if (installed && !kind.roomForFolder) continue;
            SCOPED_TRACE(std::string(kind.what) + (installed ? ", installed" : ", none installed"));
            const platform::testing::ScratchFolder working("working");
            const platform::testing::ScratchFolder bin("installed");
            const fs::path ran = working / "ran.txt";
            const std::string planted = "echo planted > '" + ran.string() + "'; exit 5";
            platform::testing::writeScript(working.path, kName, planted);
            platform::testing::writeScript(working / "bin", kName, planted);
            if (installed) {
                platform::testing::writeScript(bin.path, kName,
                                               "echo installed > '" + ran.string() + "'");
            }
            const platform::testing::SearchPathScope scope(
                kind.value(installed ? bin.path : fs::path()), working.path);
            const platform::opener::Ending e = platform::opener::open("page.html", 10000, kName);
            std::ifstream in(ran);
            const std::string said(std::istreambuf_iterator<char>(in), {});
            if (installed) {
                EXPECT_EQ(e.outcome, Outcome::Taken);
                EXPECT_EQ(said, "installed\n");
            } else {
                EXPECT_EQ(e.outcome, Outcome::NotStarted);
                EXPECT_EQ(said, "");
            }
        }
    }
}

}  // namespace
