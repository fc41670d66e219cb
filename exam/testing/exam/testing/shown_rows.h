#pragma once
// For tests: a statistics row's value and norm as the statistics list shows them, padded with
// leading blanks to their widths, so that they read as the formats write them.

#include <algorithm>
#include <string>

#include "exam/statistics.h"
#include "platform/text.h"

namespace exam::testing {

inline std::string padded(const std::string& text, int width) {
    const int chars = int(platform::text::charCount(text));
    return std::string(std::size_t(std::max(0, width - chars)), ' ') + text;
}
inline std::string shownValue(const StatisticsRow& r) {
    return padded(r.value, r.valueWidth);
}
inline std::string shownNorm(const StatisticsRow& r) {
    return padded(r.norm, r.normWidth);
}

}  // namespace exam::testing
