/*
 * Runs the built host as a child process for each scenario and checks its exit code and printed
 * lines. The scenarios are no device, an unplugged simulated device, a full simulated recording
 * with its BLOB, the RR mode, and detector scoring of an imported ECG.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"

using namespace pulvek_host::test;

// --device none makes InitialKorvanLibrary return status 1, which the host ends with exit 3.
TEST(PulvekHost, NoDeviceReportsStatusOneAndFails) {
    const HostRun r = host("--device none");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(has(r.out, "status 1")) << r.out;
    EXPECT_TRUE(has(r.out, "no electrocardiograph found")) << r.out;
}

// The simulated device unplugged at 30 s posts DEVICEERROR, so the run exits 4 without completing;
// the second initialisation is expected to report status 2.
TEST(PulvekHost, UnplugPostsTheDeviceErrorAndEndsClosed) {
    const HostRun r = host("--device sim --unplug-at 30 --second-init --quiet");
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_TRUE(has(r.out, "InitialKorvanLibrary again: status 2")) << r.out;
    EXPECT_TRUE(has(r.out, "1033 DETECTIONARMED")) << r.out;
    EXPECT_TRUE(has(r.out, "1030 DEVICEERROR lParam=0")) << r.out;
    EXPECT_TRUE(has(r.out, "loaded 0")) << r.out;
    EXPECT_FALSE(has(r.out, "TESTCOMPLETE")) << r.out;
}

// A fixed preset and seed make the recording repeatable. The BLOB is removed first, so the size
// check sees only this run's file.
TEST(PulvekHost, RecordsASimulatedTestAndWritesItsBlob) {
    const auto blob = std::filesystem::temp_directory_path() / "pulvek_host::test.blob";
    std::filesystem::remove(blob);
    const HostRun r = host("--device sim:preset=plain,seed=3 --quiet --blob " + blob.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r.out, "1027 TESTCOMPLETE")) << r.out;
    EXPECT_TRUE(has(r.out, "KGT:MATO")) << r.out;
    EXPECT_EQ(std::filesystem::file_size(blob), 781025u);
}

TEST(PulvekHost, RrModeAnalysesASeriesAndRejectsABadFile) {
    const auto file = std::filesystem::temp_directory_path() / "pulvek_host_rr.txt";
    {
        std::ofstream f(file);
        // 150 intervals alternating 900 and 800 ms, 127500 ms in all.
        for (int i = 0; i < 150; ++i) f << (i % 2 ? 800 : 900) << "\n";
    }
    const HostRun r = host("--rr " + file.string() + " --norms");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r.out, "KGT:NN50")) << r.out;
    EXPECT_TRUE(has(r.out, "NGT:")) << r.out;
    // A path that cannot exist makes the series unreadable, and the host exits 2.
    const HostRun bad = host("--rr /nonexistent/rr.txt");
    EXPECT_EQ(bad.code, 2);
}

// An imported real ECG recorded through the exported functions alone: the import's count and
// the detector's last peak come through them, and the peaks they give match the reference
// beats as the detector's own tests find them.
TEST(PulvekHost, ScoresTheDetectorOfAnImportedRecordingAgainstItsReference) {
    // Skipped when the shared ECG data is absent. Otherwise both percentages are parsed from the
    // host's score line, and each must reach 99.
    const std::filesystem::path dir =
        std::filesystem::path(KORVAN_SHARED_DATA) / "ecg" / "mitdb-100";
    if (!std::filesystem::exists(dir / "100-first305s.Hrv"))
        GTEST_SKIP() << "no shared reference ECG";
    const HostRun r =
        host("--device none --import " + (dir / "100-first305s.Hrv").string() +
             " --type 11 --minutes 5 --quiet --reference " + (dir / "100-first305s.ref").string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r.out, "Import of a file is successfully completed")) << r.out;
    double sensitivity = 0, predictivity = 0;
    const std::size_t at = r.out.find("sensitivity ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "sensitivity %lf %%, positive predictivity %lf",
                          &sensitivity, &predictivity),
              2)
        << r.out;
    EXPECT_GE(sensitivity, 99.0) << r.out;
    EXPECT_GE(predictivity, 99.0) << r.out;
}
