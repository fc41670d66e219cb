#pragma once
// One whole test recorded by a library of its own, in process, on a virtual clock and an
// in-memory window system: how the demo folder, the sibling sample and the documentation's
// examinations are made without a recording window. The calls are the recording window's, in
// its order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pulvek/groups.h"
#include "pulvek/library.h"

namespace pulvek {

struct InProcessTest {
    std::string device;  // a device setting: "sim:...", "playback:<file>", "none"
    int minutes = 2;     // 2 or 5
    Byte testingType = 0;
    std::string importFile;  // answers the import's file dialog when testingType is not 0
    Byte sex = 1;
    Long age = 40;
    Long lead = 2;
    Long traceY = 1, traceX = 1, signalType = 1;
    // The device filters; all off unless given.
    Byte hfOn = 0;
    double hf3 = 0, hf4 = 0;
    Byte wfOn = 0;
    double wf3 = 0, wf4 = 0;
    Byte afOn = 0;
    double af3 = 0;
    Byte bfOn = 0;
    Long bf2 = 0, bf3 = 0;
    double bf5 = 0, bf6 = 0;
};

struct InProcessResult {
    std::unique_ptr<KorvanGroup> korvan;
    std::unique_ptr<ExtremumGroup> extremum;
    std::unique_ptr<NormaGroup> norma;  // for the test's sex and age
    std::intptr_t uncovered = 0;        // the end-of-test message's share of the test not covered
};

// Nothing when the device cannot be made, the library does not load, or the test does not
// end (a device error, or a minute past its length).
std::optional<InProcessResult> recordInProcess(const InProcessTest& test);

}  // namespace pulvek
