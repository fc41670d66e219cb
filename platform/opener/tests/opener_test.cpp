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

}  // namespace
