#pragma once
// Reading the signal import file: text lines "time in s<TAB>value 1<TAB>value 2", values in
// the file's unit (mV), resampled to one value per ms and stored as value * 1000 + 2048.

#include <cstdint>
#include <string>
#include <vector>

namespace pulvek {

enum class ImportError { None, CannotOpen, NoValues };

struct ImportResult {
    ImportError error = ImportError::None;
    std::vector<std::int16_t> samples;  // at most 366,000
};

// A decimal text read exactly: value = numerator / 10^scale. Fields are at most 10 characters
// (longer ones are cut there, as the file's record layout does). False when it is not a number.
struct Decimal {
    std::int64_t numerator = 0;
    int scale = 0;
};
bool parseDecimalField(const std::string& text, Decimal& out);

// field: 1 for the first signal value, 2 for the second.
ImportResult readSignalImportFile(const std::string& path, int field);

}  // namespace pulvek
