#pragma once
// The number texts of the indices lists (the results window's statistics and the report's
// rows): fixed formats right-aligned in a number of positions, optionally grouping thousands,
// and the "plain" text of a norm bound. A value that is not finite (a damaged stored index, a
// quotient by zero) is written as a dash, never as "nan" or "inf".

#include <cstdint>
#include <string>

namespace exam {

inline constexpr const char* kNoValue = "-";

// The largest magnitude of an index: a REAL carries 15 significant digits, and no analysis
// comes anywhere near it. A stored value beyond it (or not finite) is damaged and shown as a
// dash in the indices lists.
inline constexpr double kLargestIndex = 1e15;
bool isShowableValue(double value);

struct NumberFormat {
    int width = 0;         // positions; shorter texts get leading blanks, longer stay whole
    int decimals = 0;      // 0..3, rounded halves away from zero from the REAL's exact value
    bool grouped = false;  // thousands separated by commas: 1,200.50
};

// A negative value always carries its minus sign, whatever the format; a value that rounds
// to zero is written without one.
std::string formatNumber(double value, NumberFormat format);
std::string formatInteger(std::int64_t value, int width, bool grouped = false);

// A norm bound as its own text: whole numbers without decimals, others with up to four
// decimals and no trailing zeros, the leading zero kept ("0.5", "-1", "711.1111").
std::string formatPlain(double value);

}  // namespace exam
