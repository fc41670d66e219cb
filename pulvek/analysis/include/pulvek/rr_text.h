#pragma once
// A plain text file of RR intervals: one whole number of ms per line, as a test host feeds
// a series to the analysis instead of a recording.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulvek {

// The longest interval a test can hold: a 5-minute recording and its 5 s of lead-in.
constexpr std::int32_t kMaxIntervalMs = 305000;
// A file of a whole series is a few kilobytes; this leaves room for any blanks around.
constexpr std::size_t kMaxRRTextBytes = 16 * 1024 * 1024;

struct RRTextError {
    enum class Kind {
        CannotRead,  // the file cannot be opened or read, is not a regular file, or is too large
        BadLine,     // a line that is not one whole number
        OutOfRange,  // a number that is not an interval of 1..kMaxIntervalMs ms
        TooMany,     // more intervals than a series holds (kMaxRR)
    };
    Kind kind = Kind::BadLine;
    std::size_t line = 0;  // 1-based line; 0 for the file as a whole
    std::string message;   // names the operation, the line and what was found
};

struct RRTextResult {
    std::vector<std::int32_t> rrMs;
    std::optional<RRTextError> error;  // set: rrMs is empty
    bool ok() const { return !error.has_value(); }
};

// Each line holds one decimal integer, optionally surrounded by blanks or tabs, and ends with
// LF or CR LF. Nothing else is accepted: not an empty line, a sign other than '-', a fraction
// or a second number. The first fault ends the reading. An empty file is an empty series.
RRTextResult parseRRText(std::string_view text);
// Only a regular file of at most kMaxRRTextBytes is read.
RRTextResult readRRTextFile(const std::filesystem::path& path);

}  // namespace pulvek
