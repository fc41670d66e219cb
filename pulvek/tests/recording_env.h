#pragma once
// A library on an in-memory window system and a virtual clock: a host window of the usual size
// whose client area holds a trace panel and a progress panel.

#include <memory>
#include <vector>

#include "platform/memory_windows.h"
#include "platform/vasto2.h"
#include "platform/virtual_time.h"
#include "pulvek/library.h"

namespace pulvek::testing {

struct PanelLayout {
    platform::Rect client{0, 0, 800, 420};
    platform::Rect trace{10, 10, 790, 330};
    platform::Rect progress{10, 350, 790, 370};
};

struct RecordingEnv {
    platform::VirtualClock clock;
    platform::VirtualTimerService timers{clock};
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    platform::Handle client = 0, tracePanel = 0, progressPanel = 0;
    std::unique_ptr<platform::vasto2::Device> device;  // outlives the library, which releases it
    std::unique_ptr<Library> lib;
    std::vector<platform::PostedMessage> messages;
    std::vector<std::int64_t> messageTimes;

    explicit RecordingEnv(const PanelLayout& layout = {}) {
        client = windows.createWindow(layout.client, platform::rgb(240, 240, 240));
        tracePanel = windows.createWindow(layout.trace, platform::rgb(0, 0, 0), client);
        progressPanel = windows.createWindow(layout.progress, platform::rgb(192, 192, 192), client);
    }
    // Gives the library its device; returns it as the type it was made.
    template <class D>
    D& attach(std::unique_ptr<D> d) {
        D& ref = *d;
        device = std::move(d);
        lib = std::make_unique<Library>(Environment{&windows, &timers, &ui, device.get()});
        return ref;
    }
    // Moves the clock on and collects what the library posted, with the time it was seen.
    void run(std::int64_t ms) {
        timers.advance(ms);
        for (auto& m : windows.takeMessages()) {
            messages.push_back(m);
            messageTimes.push_back(clock.nowMs());
        }
    }
    std::vector<std::intptr_t> lParams(std::uint32_t message) const {
        std::vector<std::intptr_t> out;
        for (const auto& m : messages)
            if (m.message == message) out.push_back(m.lParam);
        return out;
    }
};

}  // namespace pulvek::testing
