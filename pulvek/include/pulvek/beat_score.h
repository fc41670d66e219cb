#pragma once
// Scoring the R-peak detector against reference beats: the sample numbers of the peaks it
// accepted in the last recording, and sensitivity / positive predictivity with a tolerance.

#include <cstdint>
#include <vector>

#include "pulvek/library.h"

namespace pulvek {

// Peaks of the last recording, as sample numbers (1 = the recording's first sample): the
// last accepted peak and the stored intervals before it. Empty when none or when the series
// overflowed the 1250 intervals.
std::vector<std::int64_t> detectedPeaks(const KorvanGroup& korvan, std::int64_t lastPeakSample);
inline std::vector<std::int64_t> detectedPeaks(const Library& lib) {
    return detectedPeaks(lib.korvan(), lib.detector().PREVINDRR);
}

struct BeatScore {
    std::int64_t delay = 0;  // detector delay taken out, samples
    std::int64_t truePositive = 0, falseNegative = 0, falsePositive = 0;
    double sensitivity() const;           // percent
    double positivePredictivity() const;  // percent
};

// Matches peaks to reference beats (both sample numbers, ascending) within `tolerance`,
// after removing the detector's constant delay (the median offset to the nearest reference
// beat). Reference beats before the first peak's reach (the learning phase) are not counted.
BeatScore scoreBeats(const std::vector<std::int64_t>& peaks,
                     const std::vector<std::int64_t>& reference, std::int64_t tolerance);

}  // namespace pulvek
