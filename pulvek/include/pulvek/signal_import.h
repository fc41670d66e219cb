#pragma once
// Reading the signal import file: text lines "time in s<TAB>value 1<TAB>value 2", values in
// the file's unit (mV), resampled to one value per ms and stored as value * 1000 + 2048. The
// lines and numbers are read by the one reader of the format (platform/vasto2_signal.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pulvek {

enum class ImportError {
    None,
    CannotOpen,  // missing, unreadable, or not a regular file (a folder, a device, a FIFO)
    NoValues,    // not one line with a number in its time and value fields
    OutOfRange,  // a value whose stored sample does not fit a SHORT
    Unusable,    // a line too long for the format, or a read error
};

struct ImportResult {
    ImportError error = ImportError::None;
    std::size_t line = 0;               // the line at fault, 0 for the file as a whole
    std::string message;                // what is wrong, naming the line; empty when none
    std::vector<std::int16_t> samples;  // at most 366,000
};

// The record layout's text fields hold 10 characters: longer fields are cut there.
constexpr std::size_t kImportFieldChars = 10;

// field: 1 for the first signal value, 2 for the second. A line without a number in its time
// or value field (a heading, a blank line) is passed over; a time that goes back ends the
// import; so does the 366,000th sample, however far the times jump.
ImportResult readSignalImportFile(const std::string& path, int field);

}  // namespace pulvek
