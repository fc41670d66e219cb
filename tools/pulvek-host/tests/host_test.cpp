#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"

using namespace pulvek_host_test;

TEST(PulvekHost, NoDeviceReportsStatusOneAndFails) {
    const HostRun r = host("--device none");
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(has(r.out, "status 1")) << r.out;
    EXPECT_TRUE(has(r.out, "no electrocardiograph found")) << r.out;
}

TEST(PulvekHost, UnplugPostsTheDeviceErrorAndEndsClosed) {
    const HostRun r = host("--device sim --unplug-at 30 --second-init --quiet");
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_TRUE(has(r.out, "InitialKorvanLibrary again: status 2")) << r.out;
    EXPECT_TRUE(has(r.out, "1033 DETECTIONARMED")) << r.out;
    EXPECT_TRUE(has(r.out, "1030 DEVICEERROR lParam=0")) << r.out;
    EXPECT_TRUE(has(r.out, "loaded 0")) << r.out;
    EXPECT_FALSE(has(r.out, "TESTCOMPLETE")) << r.out;
}

TEST(PulvekHost, RecordsASimulatedTestAndWritesItsBlob) {
    const auto blob = std::filesystem::temp_directory_path() / "pulvek_host_test.blob";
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
        for (int i = 0; i < 150; ++i) f << (i % 2 ? 800 : 900) << "\n";
    }
    const HostRun r = host("--rr " + file.string() + " --norms");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has(r.out, "KGT:NN50")) << r.out;
    EXPECT_TRUE(has(r.out, "NGT:")) << r.out;
    const HostRun bad = host("--rr /nonexistent/rr.txt");
    EXPECT_EQ(bad.code, 2);
}
