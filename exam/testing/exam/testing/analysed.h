#pragma once
// An examination's analysis BLOB as a finished recording stores it: a synthetic 5-minute RR
// series with respiratory and slow waves and a premature beat with its pause every 61 beats,
// analysed by the library.

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "exam/testing/blob_of.h"
#include "pulvek/groups.h"
#include "pulvek/library.h"

namespace exam::testing {

// `meanMs` sets the heart rate.
inline std::vector<std::int32_t> series(double meanMs = 850) {
    std::vector<std::int32_t> rr;
    double t = 0;
    for (int i = 0; t < 300000; ++i) {
        double x =
            meanMs + 38 * std::sin(2 * M_PI * t / 4100) + 22 * std::sin(2 * M_PI * t / 11000);
        if (i % 61 == 30) x = 560;
        if (i % 61 == 31) x = 1140;
        rr.push_back(std::int32_t(x));
        t += x;
    }
    return rr;
}

struct Analysed {
    std::vector<std::uint8_t> blob;
    std::unique_ptr<pulvek::Library> library =
        std::make_unique<pulvek::Library>(pulvek::Environment{});
};

inline Analysed analyse(std::uint8_t sex, std::int32_t age, double meanMs = 850) {
    Analysed a;
    a.library->completeWithSeries(series(meanMs), 300000, sex, age);
    a.blob =
        pulvek::makeAnalysisBlob(std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(
                                     a.library->GetKorvanAddress(), pulvek::kKorvanGroupBytes),
                                 std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(
                                     a.library->GetExtremumAddress(), pulvek::kExtremumGroupBytes));
    return a;
}

}  // namespace exam::testing
