/*
 * Runs one complete recording against simulated platform services: a virtual clock with timers,
 * in-memory windows, a scripted UI and a simulated device. It applies the library's settings,
 * loads the library and starts the test. Virtual time then advances in 10 ms steps until the
 * test-complete message, a device-error message or a time limit. Only a completed test yields
 * copies of the three result groups.
 */
#include "pulvek/in_process.h"

#include "platform/memory_windows.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"

namespace pulvek {

std::optional<InProcessResult> recordInProcess(const InProcessTest& test) {
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    // The import file is queued as the scripted UI's answer to a file prompt.
    if (!test.importFile.empty()) ui.fileAnswers.push_back(test.importFile);
    auto device = platform::vasto2::makeDevice(test.device, clock);
    // No result when the simulated device cannot be made.
    if (!device) return std::nullopt;
    // The recording window's client area with its trace and progress panels.
    const platform::Handle client =
        windows.createWindow({0, 0, 800, 420}, platform::rgb(240, 240, 240));
    const platform::Handle trace =
        windows.createWindow({10, 10, 790, 330}, platform::rgb(0, 0, 0), client);
    const platform::Handle progress =
        windows.createWindow({10, 350, 790, 370}, platform::rgb(192, 192, 192), client);

    Library lib(Environment{&windows, &timers, &ui, device.get()});
    // Five minutes maps to time byte 1 (300000 ms); any other value gives 120000 ms. The settings
    // must precede loading, because SetTimerParam is ignored once the library is loaded.
    lib.SetTestingTime(test.minutes == 5 ? 1 : 0, test.testingType);
    lib.SetStandart(0);
    // The 10 ms timer period matches the 10 ms clock steps of the loop below.
    lib.SetTimerParam(10, 25);
    lib.SetYdirection(test.traceY);
    lib.SetXdirection(test.traceX);
    lib.SetTypeSignal(test.signalType);
    lib.SetHFParam(test.hfOn, test.hf3, test.hf4);
    lib.SetWFParam(test.wfOn, test.wf3, test.wf4);
    lib.SetAFParam(test.afOn, test.af3);
    lib.SetBFParam(test.bfOn, test.bf2, test.bf3, test.bf5, test.bf6);
    lib.SetCurrentChannel(test.lead);
    if (lib.InitialKorvanLibrary(client, trace, progress, test.sex, test.age) != kLoaded) {
        return std::nullopt;
    }
    lib.StartTesting(0);
    std::optional<std::intptr_t> uncovered;
    bool failed = false;
    // The test length plus one minute of slack: 5 minutes gives 360000 ms.
    const std::int64_t limitMs = std::int64_t(test.minutes) * 60000 + 60000;
    while (!uncovered && !failed && clock.nowMs() < limitMs) {
        timers.advance(10);
        for (const auto& m : windows.takeMessages()) {
            // The test-complete message carries the VALIDTESTING share in lParam.
            if (m.message == kMsgTestComplete) uncovered = m.lParam;
            failed |= m.message == kMsgDeviceError;
        }
    }
    std::optional<InProcessResult> out;
    if (uncovered) {
        out.emplace();
        out->uncovered = *uncovered;
        out->korvan = std::make_unique<KorvanGroup>(lib.korvan());
        out->extremum = std::make_unique<ExtremumGroup>(lib.extremum());
        // Called for its side effect of filling the library's norma group from the korvan results;
        // the address is not needed.
        lib.GetNormaAddress(test.sex, test.age);
        out->norma = std::make_unique<NormaGroup>(lib.norma());
    }
    // Unloads in every outcome. After a device error the library is already released, so this
    // returns at once.
    lib.KillKorvanLibrary();
    return out;
}

}  // namespace pulvek
