// Where the programs the system starts are found: beside the program, then the absolute
// folders of the search path. A program of each name planted in the working (current) folder
// and in a folder inside it is never found, whatever the search path says; an installed one
// is found where it is installed.

#include "platform/programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::programs::findInstalled;
using platform::testing::kSearchPathKinds;
using platform::testing::ScratchFolder;
using platform::testing::SearchPathScope;
using platform::testing::writeScript;

// Every program the system starts.
constexpr const char* kNames[] = {"Tandrel", "Tandrel1", "Tandrel2", "ostrel", "xdg-open"};

// The error_code form makes a missing or empty path compare unequal instead of throwing.
bool same(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Crosses every search path that leads into the current folder with three installation places and
// every program name. Each round plants the name in the working folder and its bin subfolder; the
// lookup must never return a planted copy, and must return the installed one when there is one.
TEST(FaultProgramLookup, NeverTheWorkingFolderWhateverTheSearchPath) {
    enum class Installed { Nowhere, BesideTheProgram, OnTheSearchPath };
    for (const auto& kind : kSearchPathKinds) {
        for (const Installed where :
             {Installed::Nowhere, Installed::BesideTheProgram, Installed::OnTheSearchPath}) {
            // An empty or unset PATH has no room for the installed folder, so that pairing is
            // skipped.
            if (where == Installed::OnTheSearchPath && !kind.roomForFolder) continue;
            for (const char* name : kNames) {
                SCOPED_TRACE(std::string(kind.what) + ", " + name + ", installed " +
                             std::to_string(int(where)));
                const ScratchFolder working("working");
                const ScratchFolder programFolder("program");
                const ScratchFolder installed("installed");
                const fs::path planted[] = {writeScript(working.path, name, "exit 0"),
                                            writeScript(working / "bin", name, "exit 0")};
                fs::path expected;
                if (where == Installed::BesideTheProgram) {
                    expected = writeScript(programFolder.path, name, "exit 0");
                } else if (where == Installed::OnTheSearchPath) {
                    expected = writeScript(installed.path, name, "exit 0");
                }
                // PATH gets the kind's entries, plus the installed folder where there is room, and
                // the working folder becomes current, so any relative entry would resolve to the
                // planted copies.
                const SearchPathScope scope(kind.value(installed.path), working.path);
                const fs::path found = findInstalled(name, programFolder.path);
                for (const fs::path& p : planted) EXPECT_FALSE(same(found, p)) << found;
                if (!expected.empty()) {
                    EXPECT_EQ(found, expected);
                } else if (kind.entries) {
                    EXPECT_EQ(found, fs::path());
                } else {
                    // Unset, the system's default path stands: only its absolute folders.
                    EXPECT_TRUE(found.empty() || found.is_absolute()) << found;
                }
            }
        }
    }
}

// A program folder that is not absolute would be the current folder again.
TEST(FaultProgramLookup, ARelativeOrEmptyProgramFolderIsNotLookedIn) {
    const ScratchFolder working("working");
    writeScript(working.path, "ostrel", "exit 0");
    writeScript(working / "bin", "ostrel", "exit 0");
    // The only folder on PATH does not exist, so a result could only come from the relative
    // program folders, each of which names a planted copy from the current folder.
    const SearchPathScope scope(std::string("/nonexistent"), working.path);
    for (const char* folder : {"", ".", "bin"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(findInstalled("ostrel", folder), fs::path());
    }
}

// A folder named ostrel and a non-executable file named ostrel, each planted beside the program
// and in the first PATH folder, must both be passed over for the script in the second folder.
TEST(FaultProgramLookup, OnlyARegularFileThatMayBeRunCounts) {
    const ScratchFolder root("lookup");
    const fs::path first = root / "first";
    const fs::path second = root / "second";
    const fs::path beside = root / "beside";
    fs::create_directories(first);
    fs::create_directories(second);
    fs::create_directories(beside);
    const fs::path later = writeScript(second, "ostrel", "exit 0");
    struct Case {
        const char* what;
        void (*plantFirst)(const fs::path& folder);  // in the program's folder and the first
    };
    const Case cases[] = {
        {"a folder of that name", [](const fs::path& f) { fs::create_directories(f / "ostrel"); }},
        {"a file that may not be run",
         [](const fs::path& f) {
             writeScript(f, "ostrel", "exit 0");
             fs::permissions(f / "ostrel", fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both plants are removed first so the previous case's leftover does not decide this one.
        fs::remove_all(first / "ostrel");
        fs::remove_all(beside / "ostrel");
        c.plantFirst(first);
        c.plantFirst(beside);
        const SearchPathScope scope(first.string() + ":" + second.string(), root.path);
        EXPECT_EQ(findInstalled("ostrel", beside), later) << "passed over for the next folder";
    }
}

// Only an absolute path to an executable regular file comes back as given; relative paths, even
// ones that reach the same script from the current folder, come back empty, as do an unexecutable
// or missing file and the names "", "." and "..".
TEST(FaultProgramLookup, ANameWithASlashIsTakenAsAnAbsolutePathOnly) {
    const ScratchFolder working("working");
    const fs::path script = writeScript(working.path, "opener", "exit 0");
    const fs::path unrunnable = working / "plain";
    writeScript(working.path, "plain", "exit 0");
    fs::permissions(unrunnable, fs::perms::owner_read);
    // PATH and the current folder are both the working folder, so a fallback search would find
    // "opener" there; the relative cases must still be empty.
    const SearchPathScope scope(working.path.string(), working.path);
    struct Case {
        std::string name;
        fs::path expected;
    };
    const Case cases[] = {
        {script.string(), script},
        {"./opener", {}},
        {"bin/../opener", {}},
        {unrunnable.string(), {}},
        {(working / "missing").string(), {}},
        {"", {}},
        {".", {}},
        {"..", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findInstalled(c.name, working.path), c.expected);
    }
}

// With no copy beside the program the search path's copy is found; once one is written beside the
// program, it wins.
TEST(ProgramLookup, BesideTheProgramComesBeforeTheSearchPath) {
    const ScratchFolder root("lookup");
    const fs::path onPath = writeScript(root / "path", "xdg-open", "exit 0");
    const SearchPathScope scope((root / "path").string(), root.path);
    EXPECT_EQ(findInstalled("xdg-open", root / "beside"), onPath);
    const fs::path beside = writeScript(root / "beside", "xdg-open", "exit 0");
    EXPECT_EQ(findInstalled("xdg-open", root / "beside"), beside);
}

// ownFolder must resolve to this test executable's folder, so platform_programs_tests must exist
// there.
TEST(ProgramLookup, TheProgramsOwnFolderHoldsThisTest) {
    const fs::path own = platform::programs::ownFolder();
    ASSERT_TRUE(own.is_absolute()) << own;
    EXPECT_TRUE(fs::exists(own / "platform_programs_tests")) << own;
}

}  // namespace
