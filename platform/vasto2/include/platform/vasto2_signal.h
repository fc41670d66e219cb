#pragma once
// Recorded signals for the "playback" device: the signal import text format (one line per
// value: time in s TAB first value TAB second value, values in mV, fields separated by TAB),
// read with exact decimal arithmetic and resampled linearly to the device rate.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vasto2 {

struct SignalPoint {
    std::int64_t timeNs;   // time in the file, ns
    std::int64_t valueNv;  // first value, nV (1 mV = 1,000,000 nV)
};

// Parses the text of a signal file. Blank lines are skipped; the second value, when present,
// is not read. Decimals are read exactly (a value of 2.01 is 2,010,000 nV; digits beyond the
// ninth decimal of a time or the sixth of a value round half away from zero). As in the
// signal import, a time that goes backwards ends the signal at the line before it. Errors: a
// line without two fields, a field that is not a plain decimal number, a value beyond the
// range of a LONG in uV, or no line at all.
std::optional<std::vector<SignalPoint>> parseSignalText(std::string_view text,
                                                        std::string* error = nullptr);
// Reads and parses a file; a file that cannot be read is an error naming it.
std::optional<std::vector<SignalPoint>> readSignalFile(const std::string& path,
                                                       std::string* error = nullptr);

// The signal at rateHz from its first time on: sample k is the linear interpolation at
// first time + k / rateHz s, in uV rounded half away from zero; at equal times the later line
// wins. Covers the first to the last time of the file (a single line gives one sample).
std::vector<std::int32_t> resampleUv(const std::vector<SignalPoint>& points, std::int32_t rateHz);

}  // namespace vasto2
