#pragma once
// A library wired to an in-memory window system, a virtual clock and a scripted device: the
// host window of these tests has a trace panel 600 x 196 pixels inside and a progress panel.

#include <memory>
#include <vector>

#include "fake_device.h"
#include "platform/memory_windows.h"
#include "platform/virtual_time.h"
#include "pulvek/library.h"

namespace pulvek::testing {

struct LibraryEnv {
    platform::VirtualClock clock;
    platform::VirtualTimerService timers{clock};
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    FakeDevice device{clock};
    platform::Handle client = windows.createWindow({100, 50, 800, 450}, platform::rgb(240, 240, 240));
    platform::Handle tracePanel = windows.createWindow({120, 70, 725, 270}, platform::rgb(0, 0, 0), client);
    platform::Handle progressPanel = windows.createWindow({120, 290, 724, 310}, platform::rgb(200, 200, 200), client);
    std::unique_ptr<Library> lib = std::make_unique<Library>(Environment{&windows, &timers, &ui, &device});
    std::vector<platform::PostedMessage> messages;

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
    void run(std::int64_t ms) {
        timers.advance(ms);
        for (auto& m : windows.takeMessages()) messages.push_back(m);
    }
    std::vector<std::intptr_t> lParams(std::uint32_t message) const {
        std::vector<std::intptr_t> out;
        for (const auto& m : messages)
            if (m.message == message) out.push_back(m.lParam);
        return out;
    }
    const platform::ImageDC* dc() const { return windows.lastDC(client); }
};

}  // namespace pulvek::testing
