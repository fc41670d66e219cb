#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "library_env.h"

using namespace pulvek;
using pulvek::testing::LibraryEnv;

TEST(LibrarySetters, ScaleModesOutsideTheirRangeLeaveTheScaleAsItWas) {
    LibraryEnv e;
    struct Case {
        Long mode, moda, factor;
    };
    // Applied in order: each line shows the state after SetXdirection and SetYdirection.
    for (const Case& c :
         {Case{1, 3, 1}, Case{2, 7, 2}, Case{3, 12, 4}, Case{5, 12, 4}, Case{0, 12, 4}}) {
        e.lib->SetXdirection(c.mode);
        e.lib->SetYdirection(c.mode);
        EXPECT_EQ(e.lib->state().MODA, c.moda) << c.mode;
        EXPECT_EQ(e.lib->state().FACTOR, c.factor) << c.mode;
        EXPECT_EQ(e.lib->state().MODA_Y, c.mode);
    }
}

TEST(LibrarySetters, TestingTimeAndTypeAndWhenTheImportDialogShows) {
    struct Case {
        Byte timeByte, type;
        Long time;
        Byte storedType;
        bool dialog;
    };
    for (const Case& c :
         {Case{1, 0, 300000, 0, false}, Case{0, 0, 120000, 0, false}, Case{2, 7, 120000, 0, false},
          Case{1, 11, 300000, 11, true}, Case{0, 2, 120000, 2, true}}) {
        LibraryEnv e;
        e.lib->SetTestingTime(c.timeByte, c.type);  // the dialog is cancelled
        EXPECT_EQ(e.lib->state().TESTINGTIME, c.time);
        EXPECT_EQ(e.lib->state().TESTINGTYPE, c.storedType);
        EXPECT_EQ(e.ui.fileDialogTitles.size(), c.dialog ? 1u : 0u);
        EXPECT_TRUE(e.ui.boxes.empty());
    }
}

TEST(LibraryLoading, OpensTheDeviceInOrderAndKillReleasesEverythingOnce) {
    LibraryEnv e;
    e.lib->SetHFParam(1, 2.0, 0.5);
    ASSERT_EQ(e.load(), kLoaded);
    const auto& s = e.lib->state();
    EXPECT_EQ(s.LIBRARYISLOADED, 1);
    EXPECT_EQ(s.MONITOR, 1);
    EXPECT_EQ(s.VT2DEVICE_ID, 7);
    EXPECT_EQ(s.VT2_DEVICEINFO.CHANNELS, 3);
    EXPECT_EQ(e.device.log,
              (std::vector<std::string>{"Info", "Open", "Reset", "SetSampling 1000", "GetSampling",
                                        "GetResolution", "HFCreate", "WFCreate", "AFCreate",
                                        "HFSet 101 1000", "WFSet 102", "AFSetEx 103", "Start"}));
    EXPECT_EQ(e.timers.activeTimers(), 1);
    EXPECT_EQ(e.dc()->liveObjects(), 8);  // six pens, two brushes

    e.device.log.clear();
    e.lib->KillKorvanLibrary();
    EXPECT_EQ(e.device.log, (std::vector<std::string>{"Stop", "HFDestroy 101", "WFDestroy 102",
                                                      "AFDestroy 103", "Close"}));
    EXPECT_EQ(s.LIBRARYISLOADED, 0);
    EXPECT_EQ(e.timers.activeTimers(), 0);
    EXPECT_EQ(e.windows.outstandingDCs(), 0);
    EXPECT_EQ(e.dc()->liveObjects(), 0);
    EXPECT_EQ(e.dc()->misuseCount(), 0);

    e.device.log.clear();
    e.lib->KillKorvanLibrary();  // a second kill does nothing
    EXPECT_TRUE(e.device.log.empty());
}

TEST(LibraryLoading, RestartingTheDeviceHandsTheFiltersTheParametersStoredSince) {
    LibraryEnv e;
    // Before loading: the device only starts and stops, there are no filter objects yet.
    e.lib->StartDevice(0);
    e.lib->StartDevice(1);
    EXPECT_EQ(e.device.log, (std::vector<std::string>{"Stop", "Start"}));
    ASSERT_EQ(e.load(), kLoaded);
    e.device.log.clear();
    e.lib->StartDevice(0);
    e.lib->SetHFParam(1, 2.0, 0.75);
    e.lib->SetWFParam(1, 35.0, 0.0);
    e.lib->SetAFParam(1, 60.0);
    e.lib->StartDevice(1);
    EXPECT_EQ(e.device.log, (std::vector<std::string>{"Stop", "HFSet 101 1000", "WFSet 102",
                                                      "AFSetEx 103", "Start"}));
}

TEST(LibraryLoading, NoDeviceAlreadyLoadedAndTimerParameters) {
    {
        LibraryEnv e;  // no device, signal from the device: status 1, nothing loaded
        e.device.attached = false;
        EXPECT_EQ(e.load(), kNoDevice);
        EXPECT_EQ(e.lib->state().LIBRARYISLOADED, 0);
        EXPECT_EQ(e.timers.activeTimers(), 0);
        EXPECT_EQ(e.windows.outstandingDCs(), 0);
        EXPECT_TRUE(e.device.log.empty());
    }
    {
        LibraryEnv e;  // no device but an imported signal: loads without a device
        e.device.attached = false;
        EXPECT_EQ(e.load(0, 1), kLoaded);
        EXPECT_EQ(e.lib->state().VT2DEVICE_ID, 0);
        EXPECT_EQ(e.lib->state().LIBRARYISLOADED, 1);
    }
    {
        LibraryEnv e;  // a second load changes nothing; timer parameters are frozen while loaded
        ASSERT_EQ(e.load(0, 0, 20), kLoaded);
        e.device.log.clear();
        EXPECT_EQ(e.lib->InitialKorvanLibrary(e.client, e.tracePanel, e.progressPanel, 2, 50),
                  kAlreadyLoaded);
        EXPECT_EQ(e.lib->state().PATIENTSEX, 1);
        EXPECT_TRUE(e.device.log.empty());
        e.lib->SetTimerParam(50, 3);
        EXPECT_EQ(e.lib->state().TIMERPERIOD, 20);
        EXPECT_EQ(e.lib->state().READCOUNT, 25);
    }
}

TEST(LibraryLoading, InitEntryKeepsTheFirstCallsManagers) {
    LibraryEnv e;
    int errorsA = 0, settingsA = 0, errorsB = 0;
    void* ownSettings = e.lib->settingsManager();
    e.lib->Init(&errorsA, nullptr);  // a null argument keeps the library's own
    EXPECT_EQ(e.lib->errorManager(), &errorsA);
    EXPECT_EQ(e.lib->settingsManager(), ownSettings);
    e.lib->Init(&errorsB, &settingsA);
    EXPECT_EQ(e.lib->errorManager(), &errorsA);
    EXPECT_EQ(e.lib->settingsManager(), ownSettings);
    e.lib->Kill();
    EXPECT_TRUE(e.lib->shutDown());
}

TEST(LibraryDeviceError, ReadFailureTearsDownOnceAndNothingReleasedIsTouchedAfterwards) {
    LibraryEnv e;
    ASSERT_EQ(e.load(), kLoaded);
    e.lib->StartTesting(0);
    e.run(11000);  // the signal check runs by now
    ASSERT_EQ(e.timers.activeTimers(), 2);
    e.device.failReads = true;
    e.device.log.clear();
    e.run(10);
    EXPECT_EQ(e.lParams(kMsgDeviceError), std::vector<std::intptr_t>{0});
    EXPECT_EQ(e.lib->state().LIBRARYISLOADED, 0);
    EXPECT_EQ(e.timers.activeTimers(), 0);
    EXPECT_EQ(e.windows.outstandingDCs(), 0);
    EXPECT_EQ(e.device.log, (std::vector<std::string>{"Stop", "HFDestroy 101", "WFDestroy 102",
                                                      "AFDestroy 103", "Close"}));
    // The host goes on as it would: stop the test, change scales, unload.
    e.lib->StartTesting(1);
    e.lib->SetXdirection(2);
    e.lib->KillKorvanLibrary();
    e.run(100);
    EXPECT_EQ(e.lParams(kMsgDeviceError).size(), 1u);
    EXPECT_EQ(e.dc()->misuseCount(), 0);
    EXPECT_EQ(e.dc()->liveObjects(), 0);
}

TEST(LibraryGroups, CopyOutAndBackIsByteIdentical) {
    LibraryEnv e;
    std::vector<std::uint8_t> bytes(kKorvanGroupBytes);
    std::mt19937 rng(7);
    for (auto& b : bytes) b = std::uint8_t(rng());
    e.lib->SetKorvanGroup(bytes.data());
    const std::uint8_t* out = e.lib->GetKorvanAddress();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out));
    // And once more through the library's own copy.
    std::vector<std::uint8_t> copy(out, out + kKorvanGroupBytes);
    e.lib->SetKorvanGroup(copy.data());
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), e.lib->GetKorvanAddress()));
}

TEST(AcquisitionTick, DerivesEachLeadFromTheElectrodes) {
    struct Case {
        Long lead, value;
    };
    // Frame (R, L, F) = (10, 20, 30). Any other lead keeps the block's values as read, one per
    // frame slot: the 10th value of the block 10, 20, 30, 0, 10, 20, 30, 0, 10, 20 is 20.
    for (const Case& c : {Case{1, 80}, Case{2, 160}, Case{3, 80}, Case{4, -240}, Case{5, 0},
                          Case{6, 120}, Case{7, 20}, Case{0, 20}}) {
        LibraryEnv e;
        ASSERT_EQ(e.load(), kLoaded);
        e.lib->SetCurrentChannel(c.lead);
        e.run(10);
        EXPECT_EQ(e.lib->tick().RAWCHANNELDATA, c.value) << "lead " << c.lead;
    }
}

TEST(AcquisitionTick, ReadsWholeFramesUpToTheBlockAndElectrodesAFrameLacksReadAsZero) {
    struct Case {
        Long channels, samplesPerRead, lead1;  // lead I = (L - R) * 8 of (10, 20, 30)
    };
    for (const Case& c :
         {Case{3, 250, 80}, Case{2, 333, 80}, Case{1, 500, 80}, Case{0, 1000, -80}}) {
        LibraryEnv e;
        e.device.channels = c.channels;
        ASSERT_EQ(e.load(0, 0, 1000), kLoaded);  // one read a second: the backlog exceeds a block
        e.lib->SetCurrentChannel(1);
        e.lib->StartTesting(0);
        e.run(1000);
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(e.lib->tick().COUNTDATA, c.samplesPerRead);
        EXPECT_EQ(e.lib->tick().TIME2MIN, c.samplesPerRead);
        EXPECT_EQ(e.lib->tick().RAWCHANNELDATA, c.lead1);
    }
}

TEST(AcquisitionTick, RecordingEndsAtTheSampleAfterDurationPlusFiveSeconds) {
    LibraryEnv e;
    ASSERT_EQ(e.load(0, 0, 100), kLoaded);
    e.lib->StartTesting(0);
    e.run(124900);
    EXPECT_TRUE(e.lParams(kMsgTestComplete).empty());
    e.run(200);
    // A flat signal has no beats: no analysis, and the whole test counts as not covered.
    EXPECT_EQ(e.lParams(kMsgTestComplete), std::vector<std::intptr_t>{100});
    const KorvanGroup& k = e.lib->korvan();
    EXPECT_EQ(k.N_CARDIO, 125000);
    EXPECT_EQ(k.TESTINGTIME, 120000);
    EXPECT_EQ(k.VALIDTESTING, 100);
    EXPECT_EQ(e.lib->tick().COUNTERSIGNAL, 125000);
    EXPECT_EQ(k.CARDIO[125000], 160);  // the smoothed lead II of a constant frame
    EXPECT_EQ(k.CARDIO[125001], 0);
    EXPECT_EQ(e.lib->state().MONITOR, 1);
    EXPECT_EQ(e.lib->state().TESTCOMPLETE, 1);
    EXPECT_EQ(e.timers.activeTimers(), 1);  // the signal check stopped with the test
}

TEST(AcquisitionTick, MonitoringStoresNothingAndStoppingKeepsWhatWasRecorded) {
    LibraryEnv e;
    // Spikes every 800 ms on lead II.
    e.device.frame = [](std::int64_t n) {
        const Long f = (n % 800) < 10 ? 400 : 0;
        return std::vector<Long>{0, 0, f, 0};
    };
    ASSERT_EQ(e.load(), kLoaded);
    e.run(20000);
    EXPECT_EQ(e.lib->tick().COUNTERSIGNAL, 0);
    EXPECT_TRUE(e.lParams(kMsgNewRR).empty());
    EXPECT_TRUE(e.lParams(kMsgDetectionArmed).empty());
    EXPECT_EQ(e.lib->korvan().CARDIO[1], 0);

    e.lib->StartTesting(0);
    e.run(20000);
    const auto rr = e.lParams(kMsgNewRR);
    ASSERT_GT(rr.size(), 15u);
    for (auto v : rr) EXPECT_EQ(v, 800);
    EXPECT_EQ(e.lParams(kMsgDetectionArmed).size(), 1u);
    e.lib->StartTesting(1);  // stopped by the operator: no completion
    const Long stored = e.lib->tick().COUNTERSIGNAL;
    e.run(5000);
    EXPECT_TRUE(e.lParams(kMsgTestComplete).empty());
    EXPECT_EQ(e.lib->tick().COUNTERSIGNAL, stored);
    EXPECT_EQ(e.lib->detector().COUNTRR, 0);  // the monitoring tick clears the count ...
    EXPECT_EQ(e.lib->korvan().RR[1], 800);    // ... the stored intervals stay
    const auto& cardio = e.lib->korvan().CARDIO;
    EXPECT_GT(*std::max_element(cardio.begin(), cardio.begin() + stored),
              0);  // the beats were stored
    EXPECT_EQ(stored, 20000);
}

TEST(AcquisitionTick, RestartingARecordingLeavesOneSignalCheckRunning) {
    LibraryEnv e;
    ASSERT_EQ(e.load(), kLoaded);
    e.lib->StartTesting(0);
    e.run(11000);
    ASSERT_EQ(e.timers.activeTimers(), 2);
    e.lib->StartTesting(0);
    EXPECT_EQ(e.timers.activeTimers(), 1);
    e.run(11000);
    EXPECT_EQ(e.timers.activeTimers(), 2);
    e.lib->KillKorvanLibrary();
    EXPECT_EQ(e.timers.activeTimers(), 0);
}

TEST(AcquisitionTick, SmoothingTruncatesEachSumNotItsParts) {
    // Lead I of (0, -10, 0) is -80 for the first sample, of (0, 1, 0) 8 for every later one.
    // Tenths and 500ths are exact: SSREDN := x / 10 + SSREDN - BUFSSR[ISSR] and
    // ZERO := SSREDN / 500 + ZERO - ZEROBUF[IZERO], each truncated once.
    //   sample 1: buffers -8, SSREDN -8 - 80 + 8 = -80
    //   sample 2: 0.8 - 80 + 8 = -71.2 -> -71; then -62.2, ... -8.2, 0.8 -> -62 ... -8, 0
    //   sample 11 on: the -8 of sample 1 leaves the ring: 0.8 + 0 + 8 = 8.8 -> 8, then 8 again
    // The baseline stays at -80 while SSREDN / 500 is -0.16..0 and rises by 1 a sample from
    // sample 11 on (-80 + 0.016 -> -79, ...): -70 after sample 20.
    LibraryEnv e;
    e.device.frame = [](std::int64_t n) { return std::vector<Long>{0, n == 0 ? -10 : 1, 0, 0}; };
    ASSERT_EQ(e.load(), kLoaded);
    e.lib->SetCurrentChannel(1);
    e.lib->StartTesting(0);
    e.run(20);
    const std::vector<Long> expected = {-80, -71, -62, -53, -44, -35, -26, -17, -8, 0,
                                        8,   8,   8,   8,   8,   8,   8,   8,   8,  8};
    std::vector<Long> stored;
    for (std::size_t i = 1; i <= 20; ++i) stored.push_back(e.lib->korvan().CARDIO[i]);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(e.lib->tick().ZERO, -70);
}

TEST(LiveTrace, ColumnsAverageTheSamplesPerColumnOfTheTimeScale) {
    // A 600-column trace. 3 s per width: 5 samples a column. 12 s: 20. 7 s: IKVANT / (AX1 /
    // MODA) = 1000 / (600 / 7) in REAL arithmetic, 600 / 7 = 85.71428571428570819 and
    // 11.666666666666667851 samples a column, just above 35 / 3: three 12-sample columns leave
    // a carry just below 1, so columns end at samples 12, 24, 36, 48, 59, 71, 83, 94.
    struct Case {
        Long xMode, samples, columns;
    };
    for (const Case& c : {Case{1, 47, 9}, Case{3, 47, 2}, Case{2, 47, 3}, Case{2, 48, 4},
                          Case{2, 82, 6}, Case{2, 83, 7}, Case{2, 94, 8}}) {
        SCOPED_TRACE(std::to_string(c.xMode) + " " + std::to_string(c.samples));
        LibraryEnv e;
        ASSERT_EQ(e.load(0, 0, c.samples), kLoaded);  // one read of all the samples
        ASSERT_EQ(e.lib->trace().AX1, 600);
        e.lib->SetXdirection(c.xMode);  // while loaded: takes effect at once
        e.run(c.samples);
        EXPECT_EQ(e.lib->trace().INDGR, c.columns);
    }
}

TEST(LiveTrace, PenHeightIsTheExactQuotientRoundedOnce) {
    // Trace area 22 + 196 pixels high; lead I of (0, -3604, 0) is -28832, drawn unsmoothed
    // at gain 1: BFR = 1168 and VY1 = 22 + 196 - 196 / 65534 * 1168 = 14057484 / 65534.
    LibraryEnv e;
    e.device.frame = [](std::int64_t) { return std::vector<Long>{0, -3604, 0, 0}; };
    ASSERT_EQ(e.load(), kLoaded);
    e.lib->SetCurrentChannel(1);
    e.lib->SetTypeSignal(0);
    e.run(10);
    ASSERT_EQ(e.lib->trace().BFR, 1168);
    EXPECT_EQ(e.lib->trace().VY1, 14057484.0 / 65534.0);
    EXPECT_EQ(e.lib->trace().VY, 214);
}
