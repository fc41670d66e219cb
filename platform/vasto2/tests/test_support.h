#pragma once
// Helpers shared by the device tests: reading a simulated device at a virtual clock and the
// limb leads from its electrode potentials (standard definitions, uV).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vasto2.h"
#include "platform/virtual_time.h"

namespace platform::vasto2::testing {

struct Electrodes {
    Long r, l, f;
    Long leadI() const { return l - r; }
    Long leadII() const { return f - r; }
    Long leadIII() const { return f - l; }
    // Augmented leads against the mean of the other two electrodes.
    double aVR() const { return r - (l + f) / 2.0; }
    double aVL() const { return l - (r + f) / 2.0; }
    double aVF() const { return f - (r + l) / 2.0; }
};

// An opened, started three-channel device on its own virtual clock.
struct Bench {
    platform::VirtualClock clock;
    std::unique_ptr<Device> device;
    Long id = 0;

    explicit Bench(const std::string& description) {
        std::string error;
        device = makeDevice(description, clock, &error);
        if (!device) {
            ADD_FAILURE() << description << ": " << error;
            return;
        }
        id = device->Vt2GetID(0);
        EXPECT_EQ(device->Vt2Open(id), kOk);
        EXPECT_EQ(device->Vt2Start(id), kOk);
    }

    // Advances the clock by durationMs and reads every frame received, in 4000-byte reads.
    std::vector<Electrodes> acquire(std::int64_t durationMs) {
        std::vector<Electrodes> out;
        if (!device) return out;
        clock.set(clock.nowMs() + durationMs);
        Long buffer[1000];
        for (;;) {
            Long bytes = -1;
            const Long status = device->Vt2Read(id, buffer, 4000, bytes);
            EXPECT_EQ(status, kOk);
            if (status != kOk || bytes == 0) break;
            for (Long k = 0; k < bytes / 16; ++k)
                out.push_back({buffer[4 * k], buffer[4 * k + 1], buffer[4 * k + 2]});
        }
        return out;
    }
};

}  // namespace platform::vasto2::testing
