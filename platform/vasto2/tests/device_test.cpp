// The device protocol: identifiers and opening, frames paced by the clock, whole frames per
// read with the rest queued, stop and restart, the unplug, the three backends and the device
// setting text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vasto2.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"
#include "test_support.h"

namespace platform::vasto2 {
namespace {

using testing::Bench;

constexpr const char* kQuiet = "sim:noise=0,wander=0,hum=0";

// A frame is channels + 1 Longs of 4 bytes, and a 4000-byte read takes only whole frames: 4000 /
// 16 = 250, 4000 / 12 = 333 (3996 bytes), 4000 / 8 = 500.
TEST(DeviceFrames, ReadTakesWholeFramesAndLeavesTheRestQueued) {
    struct Case {
        int channels;
        Long framesPerRead;  // whole frames of channels + 1 values in 4000 bytes
    };
    for (const Case c : {Case{3, 250}, Case{2, 333}, Case{1, 500}}) {
        SCOPED_TRACE(c.channels);
        Bench bench(std::string("sim:channels=") + std::to_string(c.channels));
        DeviceInfo info;
        ASSERT_EQ(bench.device->Vt2Info(bench.id, info, 28), kOk);
        EXPECT_EQ(info.CHANNELS, c.channels);

        bench.clock.set(1000);  // 1000 frames received since the start at 0
        const Long frameValues = c.channels + 1;
        // 1000 Longs are exactly the 4000 bytes asked for; -7 marks values that were never
        // written.
        std::vector<Long> buffer(1000, -7);
        std::int64_t expectedNumber = 0, total = 0;
        for (int read = 0; total < 1000; ++read) {
            // Bounds the loop if reads stop delivering; two channels need 333, 333, 333 and then
            // 1.
            ASSERT_LT(read, 10);
            Long bytes = -1;
            ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer.data(), 4000, bytes), kOk);
            const Long frames = std::min<Long>(c.framesPerRead, Long(1000 - total));
            ASSERT_EQ(bytes, frames * frameValues * 4);
            // The last value of a frame numbers it: no frame lost, none repeated.
            for (Long k = 0; k < frames; ++k)
                ASSERT_EQ(buffer[std::size_t(k * frameValues + c.channels)], expectedNumber++);
            total += frames;
        }
        Long bytes = -1;
        // The clock has not moved, so the queue is empty.
        ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer.data(), 4000, bytes), kOk);
        EXPECT_EQ(bytes, 0);
    }
}

// The default simulator has 3 channels, so a frame is 16 bytes and its fourth value is its number.
TEST(DeviceFrames, SmallReadsTakeOnlyWholeFrames) {
    Bench bench("sim");
    bench.clock.set(100);
    Long buffer[8];
    Long bytes = -1;
    ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer, 15, bytes), kOk);  // less than a frame
    EXPECT_EQ(bytes, 0);
    // The 15 spare bytes stay unused. The next read starts at frame 1, so nothing was lost to the
    // partial request.
    ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer, 31, bytes), kOk);  // one frame and a bit
    EXPECT_EQ(bytes, 16);
    EXPECT_EQ(buffer[3], 0);
    ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer, 32, bytes), kOk);
    EXPECT_EQ(bytes, 32);
    EXPECT_EQ(buffer[3], 1);
    EXPECT_EQ(buffer[7], 2);
}

TEST(DevicePacing, FramesFollowTheClockAndStopDropsTheQueue) {
    platform::VirtualClock clock;
    // The clock is not at zero when the device is made; frames are counted only from Vt2Start.
    clock.set(5000);
    auto device = makeDevice("sim", clock);
    ASSERT_TRUE(device);
    const Long id = device->Vt2GetID(0);
    ASSERT_EQ(device->Vt2Open(id), kOk);
    Long buffer[1000];
    Long bytes = -1;

    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);  // not started: nothing
    EXPECT_EQ(bytes, 0);
    ASSERT_EQ(device->Vt2Start(id), kOk);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    // No time has passed since the start, so there is no frame yet.
    EXPECT_EQ(bytes, 0);
    clock.set(5010);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 10 * 16);  // one frame per ms at 1000/s
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 0);                   // the same moment again: nothing new
    EXPECT_EQ(device->Vt2Start(id), kOk);  // starting again while running changes nothing
    clock.set(5017);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 7 * 16);
    EXPECT_EQ(buffer[3], 10);
    // The seventh frame of this read is numbered 16: the second start did not reset the count.
    EXPECT_EQ(buffer[6 * 4 + 3], 16);

    // 500 frames queue up; stopping drops them, and a restart begins from its own moment.
    clock.set(5517);
    // Frames 17 to 516 are queued at this point and are dropped by the stop.
    ASSERT_EQ(device->Vt2Stop(id), kOk);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 0);
    clock.set(9000);
    ASSERT_EQ(device->Vt2Start(id), kOk);
    clock.set(9003);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    ASSERT_EQ(bytes, 3 * 16);
    // The numbering goes on across stop and start, from the last frame delivered.
    EXPECT_EQ(buffer[3], 17);  // the dropped frames were never delivered

    // A clock that steps back delivers nothing until it passes the last read again.
    clock.set(9001);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 0);
    clock.set(8000);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 0);
    // Only the time past the last read (9003) counts: 2 ms give frames 20 and 21.
    clock.set(9005);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    ASSERT_EQ(bytes, 2 * 16);
    EXPECT_EQ(buffer[3], 20);

    // Another rate while stopped: 10 ms give 5 frames at 500/s.
    ASSERT_EQ(device->Vt2SetSampling(id, 500), kErrBadArgument);  // refused while running
    ASSERT_EQ(device->Vt2Stop(id), kOk);
    ASSERT_EQ(device->Vt2SetSampling(id, 500), kOk);
    Long rate = 0;
    ASSERT_EQ(device->Vt2GetSampling(id, rate), kOk);
    EXPECT_EQ(rate, 500);
    ASSERT_EQ(device->Vt2Start(id), kOk);
    clock.set(9015);
    ASSERT_EQ(device->Vt2Read(id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 5 * 16);
}

TEST(DeviceProtocol, CallsNeedTheRightIdentifierAndAnOpenedDevice) {
    platform::VirtualClock clock;
    auto device = makeDevice("sim", clock);
    ASSERT_TRUE(device);
    const Long id = device->Vt2GetID(0);
    ASSERT_NE(id, 0);
    // Index 1 finds no device and gives identifier 0.
    EXPECT_EQ(device->Vt2GetID(1), 0);  // one device attached

    DeviceInfo info;
    EXPECT_EQ(device->Vt2Info(id, info, 28), kOk);  // before opening, as the library asks
    EXPECT_EQ(info.CHANNELS, 3);
    // Only the size 28 is accepted.
    EXPECT_EQ(device->Vt2Info(id, info, 27), kErrBadArgument);
    EXPECT_EQ(device->Vt2Info(id + 1, info, 28), kErrNoDevice);

    Long value = 0, bytes = -1;
    Long buffer[4];
    // Every call before opening except Info fails as not open; Read still sets the byte count to
    // 0.
    EXPECT_EQ(device->Vt2Reset(id), kErrNotOpen);
    EXPECT_EQ(device->Vt2SetSampling(id, 1000), kErrNotOpen);
    EXPECT_EQ(device->Vt2GetSampling(id, value), kErrNotOpen);
    EXPECT_EQ(device->Vt2GetResolution(id, value), kErrNotOpen);
    EXPECT_EQ(device->Vt2Start(id), kErrNotOpen);
    EXPECT_EQ(device->Vt2Stop(id), kErrNotOpen);
    EXPECT_EQ(device->Vt2Read(id, buffer, 16, bytes), kErrNotOpen);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(device->Vt2Close(id), kErrNotOpen);

    ASSERT_EQ(device->Vt2Open(id), kOk);
    // Once the device is open, a wrong identifier gives no-device, and a null buffer, a negative
    // size or a rate of 20 give bad argument.
    EXPECT_EQ(device->Vt2Start(id + 1), kErrNoDevice);
    EXPECT_EQ(device->Vt2Read(id + 1, buffer, 16, bytes), kErrNoDevice);
    EXPECT_EQ(device->Vt2Read(id, nullptr, 16, bytes), kErrBadArgument);
    EXPECT_EQ(device->Vt2Read(id, buffer, -4, bytes), kErrBadArgument);
    EXPECT_EQ(device->Vt2SetSampling(id, 20), kErrBadArgument);
    EXPECT_EQ(device->Vt2GetResolution(id, value), kOk);
    EXPECT_EQ(value, 1000);  // nV per count
    EXPECT_EQ(device->Vt2Close(id), kOk);
    // After closing, the device answers as before opening.
    EXPECT_EQ(device->Vt2Start(id), kErrNotOpen);
}

TEST(DeviceProtocol, ResetStopsAcquisition) {
    Bench bench("sim");
    // 50 ms of frames would be waiting; the reset stops acquisition and none are delivered.
    bench.clock.set(50);
    ASSERT_EQ(bench.device->Vt2Reset(bench.id), kOk);
    Long buffer[1000];
    Long bytes = -1;
    ASSERT_EQ(bench.device->Vt2Read(bench.id, buffer, 4000, bytes), kOk);
    EXPECT_EQ(bytes, 0);
}

TEST(DeviceUnplug, EveryReadFailsFromTheUnplugOn) {
    Bench bench("sim:unplug=2");
    // Gathers every frame before the 2-second unplug point.
    EXPECT_EQ(bench.acquire(1999).size(), 1999u);
    bench.clock.set(2000);  // 2 s after the start
    Long buffer[1000];
    for (int i = 0; i < 3; ++i) {
        Long bytes = -1;
        // The failure repeats on each read as time moves on, and the byte count is 0 each time.
        EXPECT_EQ(bench.device->Vt2Read(bench.id, buffer, 4000, bytes), kErrDisconnected);
        EXPECT_EQ(bytes, 0);
        bench.clock.set(bench.clock.nowMs() + 10);
    }
    EXPECT_EQ(bench.device->Vt2Start(bench.id), kErrDisconnected);
    EXPECT_EQ(bench.device->Vt2GetID(0), 0);  // gone for a new connection too
    // Close still succeeds, so the caller can release the identifier.
    EXPECT_EQ(bench.device->Vt2Close(bench.id), kOk);
}

TEST(DeviceNone, NoDeviceAndEveryDeviceCallFails) {
    platform::VirtualClock clock;
    auto device = makeDevice("none", clock);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Vt2GetID(0), 0);
    DeviceInfo info;
    Long value = 0, bytes = -1;
    Long buffer[4];
    // 0 is the identifier that GetID returned, and 1 is an arbitrary other one.
    for (Long id : {0, 1}) {
        EXPECT_NE(device->Vt2Info(id, info, 28), kOk);
        EXPECT_NE(device->Vt2Open(id), kOk);
        EXPECT_NE(device->Vt2Reset(id), kOk);
        EXPECT_NE(device->Vt2SetSampling(id, 1000), kOk);
        EXPECT_NE(device->Vt2GetSampling(id, value), kOk);
        EXPECT_NE(device->Vt2GetResolution(id, value), kOk);
        EXPECT_NE(device->Vt2Start(id), kOk);
        EXPECT_NE(device->Vt2Read(id, buffer, 16, bytes), kOk);
        EXPECT_EQ(bytes, 0);
        EXPECT_NE(device->Vt2Stop(id), kOk);
        EXPECT_NE(device->Vt2Close(id), kOk);
    }
    // The filters belong to the library and still work: an imported signal is filtered
    // without a device.
    const Long h = device->WFCreate();
    // 0.002 s at 1000/s spans two samples, so the last output is (20 + 40) / 2 = 30.
    ASSERT_EQ(device->WFSet(h, 1000.0, 0.0, 0.002), kOk);  // two-sample mean
    Long data[3] = {10, 20, 40};
    ASSERT_EQ(device->WFProcess32(h, data, data, 3), kOk);
    EXPECT_EQ(data[2], 30);
    // Only the simulator backend exposes a simulator.
    EXPECT_EQ(simulatorOf(*device), nullptr);
}

TEST(DevicePlayback, PlaysTheSignalOnTheElectrodesAndLoops) {
    Bench bench(std::string("playback:") + VASTO2_TEST_DATA + "/short.Hrv");
    ASSERT_TRUE(bench.device);
    EXPECT_EQ(simulatorOf(*bench.device), nullptr);
    // The file's first value resampled at 1000/s, in uV (see signal_file_test), then again.
    const std::vector<Long> expected = {0,     3,     5,     8,     10,    510, 1010, 1510,
                                        -1500, -1500, -1500, -1501, -1501, 0,   3};
    const auto frames = bench.acquire(Long(expected.size()));
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frames[k].leadII(), expected[k]);  // lead II shows the recording as it is
        // With the right arm at 0, lead II is the foot electrode, and lead I + lead III = F - R
        // holds whatever the left arm carries.
        EXPECT_EQ(frames[k].r, 0);
        EXPECT_EQ(frames[k].leadI() + frames[k].leadIII(), expected[k]);
    }
    EXPECT_EQ(frames[1].l, 2);      // 1.5 uV rounds away from zero
    EXPECT_EQ(frames[11].l, -751);  // -750.5 uV likewise
}

TEST(DevicePlayback, RealRecordingKeepsItsBeatsInPlace) {
    const std::string dir = std::string(KORVAN_SHARED_DATA) + "/ecg/mitdb-100";
    std::FILE* ref = std::fopen((dir + "/100-first305s.ref").c_str(), "r");
    if (!ref) GTEST_SKIP() << "shared reference data not present";
    std::vector<long> beatsMs;
    long ms = 0;
    char code[8];
    while (std::fscanf(ref, "%ld %7s", &ms, code) == 2) beatsMs.push_back(ms);
    std::fclose(ref);

    Bench bench("playback:" + dir + "/100-first305s.Hrv");
    ASSERT_TRUE(bench.device);
    const auto frames = bench.acquire(20000);
    ASSERT_EQ(frames.size(), 20000u);
    // At 1000 nV per count, -0.1450 mV is -145 counts.
    EXPECT_EQ(frames[0].leadII(), -145);  // first line: -0.1450 mV
    // Every annotated beat of the first 20 s is the tallest point of lead II near it.
    int checked = 0;
    for (long beat : beatsMs) {
        // Beats within 100 ms of either edge are skipped, so the window stays inside the 20000
        // frames.
        if (beat < 100 || beat > 19900) continue;
        long best = beat - 100;
        // The first maximum in the ±100 ms window wins ties, and it must lie within 20 ms of the
        // annotation.
        for (long k = beat - 100; k <= beat + 100; ++k)
            if (frames[std::size_t(k)].leadII() > frames[std::size_t(best)].leadII()) best = k;
        EXPECT_NEAR(best, beat, 20) << "beat at " << beat << " ms";
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// Each description must give no device and an error text that contains the named word.
TEST(DeviceDescription, BadDescriptionsAreErrorsThatNameTheProblem) {
    struct Case {
        const char* description;
        const char* inMessage;
    };
    const Case cases[] = {
        {"simulator", "unknown device"},
        {"sim:pulse=60", "pulse"},
        {"sim:hr=fast", "hr"},
        {"sim:hr=10", "hr"},
        {"sim:hr=60x", "hr"},
        {"sim:channels=2.5", "channels"},
        {"sim:channels=4", "channels"},
        {"sim:seed=-1", "seed"},
        {"sim:noise=nan", "noise"},
        {"sim:hr=60,hr=70", "twice"},
        {"sim:hr", "key=value"},
        {"sim:preset=tired", "preset"},
        {"sim:preset=plain,preset=rest", "twice"},
        {"sim:rsaHarmonic=1.5", "rsaHarmonic"},
        {"playback:", "file"},
        {"playback:/nonexistent/x.Hrv", "/nonexistent/x.Hrv"},
    };
    platform::VirtualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        std::string error;
        EXPECT_EQ(makeDevice(c.description, clock, &error), nullptr);
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
}

TEST(DeviceDescription, GoodDescriptionsGiveTheirBackend) {
    platform::VirtualClock clock;
    // An empty description gives the simulator; spaces around keys and commas are ignored, and
    // "sim:" may have no keys.
    for (const char* description : {"", "sim", " sim:hr=60 , seed=7,premature=0.1 ", "sim:"}) {
        SCOPED_TRACE(description);
        std::string error;
        auto device = makeDevice(description, clock, &error);
        ASSERT_TRUE(device) << error;
        ASSERT_NE(simulatorOf(*device), nullptr);
    }
    auto device = makeDevice(" sim:hr=60 , seed=7,premature=0.1 ", clock);
    const SimulatorParams& p = simulatorOf(*device)->params();
    EXPECT_EQ(p.heartRateBpm, 60.0);
    EXPECT_EQ(p.seed, 7u);
    EXPECT_EQ(p.prematureFraction, 0.1);
    // A key that is not given keeps its default.
    EXPECT_EQ(p.rsaMs, SimulatorParams{}.rsaMs);
}

// A preset is where the other keys start from, wherever it stands in the description.
TEST(DeviceDescription, APresetIsChangedByTheKeysBesideIt) {
    const auto plain = simulatorPreset("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rsaMs, 40.0);
    EXPECT_EQ(plain->slowMs, 20.0);
    EXPECT_EQ(plain->jitterMs, 10.0);
    EXPECT_EQ(plain->vlfMs, 0.0);
    EXPECT_EQ(plain->alternationMs, 0.0);
    EXPECT_EQ(plain->rsaHarmonic, 0.0);
    // An unknown preset name gives no parameters.
    EXPECT_FALSE(simulatorPreset("resting"));

    // rsa=60 wins whether it stands before or after the preset.
    for (const char* keys : {"rsa=60,preset=plain,seed=4", "preset=plain,rsa=60,seed=4"}) {
        SCOPED_TRACE(keys);
        const auto p = parseSimulatorParams(keys);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->rsaMs, 60.0);
        EXPECT_EQ(p->slowMs, 20.0);
        EXPECT_EQ(p->vlfMs, 0.0);
        EXPECT_EQ(p->seed, 4u);
    }
    // Unlike plain, which zeroes these two, rest leaves them at their defaults.
    const auto rest = parseSimulatorParams("preset=rest,seed=4");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->vlfMs, SimulatorParams{}.vlfMs);
    EXPECT_EQ(rest->alternationMs, SimulatorParams{}.alternationMs);
}

// Every device made from a description without a seed is a patient of its own; a seed in the
// description makes him the same every time.
TEST(DeviceDescription, WithoutASeedEveryDeviceDrawsItsOwn) {
    platform::VirtualClock clock;
    const auto seedOf = [&](const char* description) {
        auto device = makeDevice(description, clock);
        EXPECT_TRUE(device);
        return device ? simulatorOf(*device)->params().seed : 0;
    };
    EXPECT_NE(seedOf("sim"), seedOf("sim"));
    EXPECT_NE(seedOf("sim:hr=60"), seedOf("sim:hr=60"));
    // An explicit seed is kept exactly.
    EXPECT_EQ(seedOf("sim:hr=60,seed=9"), 9u);
    EXPECT_EQ(seedOf("sim:seed=9"), seedOf("sim:seed=9"));
}

// The test changes the process environment and unsets the variable at the end, so later tests see
// no override.
TEST(DeviceDescription, EnvironmentOverridesTheSetting) {
    ::unsetenv(kDeviceEnvVar);
    EXPECT_EQ(deviceDescriptionFor("sim:hr=60"), "sim:hr=60");
    ::setenv(kDeviceEnvVar, "  ", 1);
    // A value of only blanks does not override the setting.
    EXPECT_EQ(deviceDescriptionFor("sim:hr=60"), "sim:hr=60");
    ::setenv(kDeviceEnvVar, "none", 1);
    EXPECT_EQ(deviceDescriptionFor("sim:hr=60"), "none");
    ::unsetenv(kDeviceEnvVar);
}

}  // namespace
}  // namespace platform::vasto2
