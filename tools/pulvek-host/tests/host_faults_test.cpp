// The test host refuses nonsense instead of ignoring it, stops on a failed import, and says
// when a series lasts longer than the test.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/special_files.h"

namespace {

namespace fs = std::filesystem;

using pulvek_host::test::has;
using pulvek_host::test::host;
using pulvek_host::test::HostRun;

// One scratch folder serves the whole file and is created on first use. Each call rewrites the
// named file with the given content and returns its path.
fs::path scratch(const std::string& name, const std::string& content) {
    static const platform::testing::ScratchFolder folder("host_faults");
    std::ofstream(folder.path / name, std::ios::binary) << content;
    return folder.path / name;
}

// Every case must stop with exit 2, show its message and never complete a test. Option errors come
// from parseOptions, and reference-file errors come from readReference before the library starts.
TEST(FaultHostOptions, NonsenseIsRefusedWithAClearMessage) {
    platform::testing::SpecialFiles special;
    const fs::path empty = scratch("empty.ref", "");
    const fs::path odd = scratch("odd.ref", "12 N\nabc N\n");
    const fs::path rr = scratch("rr.txt", "800\n");
    struct Case {
        std::string args;
        std::string inMessage;
    };
    // The last case is refused by parseOptions, so odd.ref is never read there.
    const Case cases[] = {
        {"--unplug-at nan", "--unplug-at needs a number, not 'nan'"},
        {"--unplug-at inf", "--unplug-at needs a number"},
        {"--unplug-at -5", "--unplug-at needs a time in seconds"},
        {"--unplug-at 0", "--unplug-at needs a time in seconds"},
        {"--speed nan --window", "--speed needs a number"},
        {"--lead 7", "--lead is 1 to 6"},
        {"--lead 0", "--lead is 1 to 6"},
        {"--sex 3", "--sex is 1 (male) or 2 (female)"},
        {"--age -1", "--age is in whole years"},
        {"--reference " + empty.string(), "holds no beats"},
        {"--reference " + odd.string(), "line 2 of " + odd.string()},
        {"--reference " + special.folder().string(), "is a folder"},
        {"--reference " + special.fifo().string(), "is a pipe"},
        {"--reference " + special.device().string(), "is a device"},
        {"--reference " + odd.string() + " --rr " + rr.string(), "goes with neither --rr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const HostRun r = host(c.args + " --quiet");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_TRUE(has(r.out, c.inMessage)) << r.out;
        EXPECT_FALSE(has(r.out, "TESTCOMPLETE")) << r.out;
    }
}

// An import of type 11 with no device must fail before InitialKorvanLibrary, print both the
// library's message box and the host's own line, and leave no BLOB behind.
TEST(FaultHostImport, AFailedImportStopsWithoutATestOrABlob) {
    platform::testing::SpecialFiles special;
    const fs::path blob = scratch("import.blob", "");
    const fs::path range = scratch("range.Hrv", "0\t0\t0\n0.001\t40\t0\n");
    struct Case {
        const char* what;
        std::string file;
        const char* inMessage;
    };
    const Case cases[] = {
        {"a value beyond a sample", range.string(), "line 2: the value 40"},
        {"a folder", special.folder().string(), "is a folder"},
        {"a missing file", (special.root() / "none.Hrv").string(), "none.Hrv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case so that only this run could have created it.
        fs::remove(blob);
        const HostRun r =
            host("--device none --import " + c.file + " --type 11 --quiet --blob " + blob.string());
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_TRUE(has(r.out, "Import of a file is not completed")) << r.out;
        EXPECT_TRUE(has(r.out, c.inMessage)) << r.out;
        EXPECT_TRUE(has(r.out, "the signal import failed; no test is run")) << r.out;
        EXPECT_FALSE(has(r.out, "TESTCOMPLETE")) << r.out;
        EXPECT_FALSE(fs::exists(blob));
    }
}

// 160 intervals of 800 ms last 128000 ms. That is past the 120000-ms two-minute test, so the note
// appears and the run still exits 0. The 300000-ms five-minute test is not exceeded, so there is
// no note.
TEST(FaultHostRr, ASeriesLongerThanTheTestIsNamedAndItsShareBounded) {
    std::string text;
    for (int i = 0; i < 160; ++i) text += "800\n";  // 128 s of regular beats
    const fs::path rr = scratch("long.txt", text);
    const HostRun r = host("--rr " + rr.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r.out, "KGT:VALIDTESTING 0\n")) << r.out;
    EXPECT_TRUE(has(r.out, "The series lasts 128000 ms, longer than the 120000-ms test")) << r.out;
    EXPECT_FALSE(has(r.out, "-6")) << r.out;

    const HostRun five = host("--rr " + rr.string() + " --minutes 5");
    ASSERT_EQ(five.code, 0) << five.out;
    EXPECT_FALSE(has(five.out, "longer than")) << five.out;
}

}  // namespace
