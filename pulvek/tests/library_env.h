#pragma once
// A library wired to a scripted device.

#include <memory>
#include <vector>

#include "fake_device.h"
#include "recording_env.h"

namespace pulvek::testing {

// With a scripted device whose trace panel is 600 x 196 pixels inside.
struct LibraryEnv : RecordingEnv {
    FakeDevice& device;

    LibraryEnv()
        : RecordingEnv(PanelLayout{{100, 50, 800, 450}, {120, 70, 725, 270}, {120, 290, 724, 310}}),
          device(attach(std::make_unique<FakeDevice>(clock))) {}

    // The calling order of the recording window.
    Byte load(Byte timeByte = 0, Byte type = 0, Long period = 10, Byte sex = 1, Long age = 30) {
        lib->SetTestingTime(timeByte, type);
        lib->SetStandart(0);
        lib->SetTimerParam(period, 25);
        lib->SetYdirection(1);
        lib->SetXdirection(1);
        lib->SetTypeSignal(1);
        lib->SetHFParam(0, 0, 0);
        lib->SetWFParam(0, 0, 0);
        lib->SetAFParam(0, 0);
        lib->SetBFParam(0, 0, 0, 0, 0);
        lib->SetCurrentChannel(2);
        return lib->InitialKorvanLibrary(client, tracePanel, progressPanel, sex, age);
    }
    const platform::ImageDC* dc() const { return windows.lastDC(client); }
};

}  // namespace pulvek::testing
