/*
 * Formats REALs and integers as right-aligned, optionally comma-grouped texts, with kNoValue for
 * values that cannot be shown. Values are rounded with roundToDecimals first, then printed by
 * magnitude with the sign added last, so grouping never meets a minus sign.
 */
#include "exam/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pulvek/numeric.h"

namespace exam {
namespace {

std::string padLeft(std::string text, int width) {
    if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

// Digits of a non-negative integer part with a comma before every group of three.
std::string groupThousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // "1234567" gets commas before its 2nd and 5th digits, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The fixed text of a non-negative value already rounded to `decimals`.
std::string fixedText(double magnitude, int decimals) {
    // The largest finite REAL has 309 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    return buffer;
}

std::string signedText(double rounded, int decimals, bool grouped) {
    std::string body = fixedText(std::fabs(rounded), decimals);
    if (grouped) {
        const std::size_t point = body.find('.');
        const std::string whole = body.substr(0, point);
        body = groupThousands(whole) + (point == std::string::npos ? "" : body.substr(point));
    }
    return rounded < 0 ? "-" + body : body;
}

}  // namespace

bool isShowableValue(double value) {
    return std::isfinite(value) && std::fabs(value) < kLargestIndex;
}

std::string formatNumber(double value, NumberFormat format) {
    if (!std::isfinite(value)) return padLeft(kNoValue, format.width);
    double rounded = pulvek::roundToDecimals(value, format.decimals);
    if (rounded == 0) rounded = 0;  // no "-0.00"
    return padLeft(signedText(rounded, format.decimals, format.grouped), format.width);
}

std::string formatInteger(std::int64_t value, int width, bool grouped) {
    // The magnitude is formed as -(value + 1) + 1 in unsigned arithmetic, so the smallest int64 is
    // never negated.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : std::uint64_t(value));
    if (grouped) digits = groupThousands(digits);
    return padLeft(value < 0 ? "-" + digits : digits, width);
}

std::string formatPlain(double value) {
    if (!std::isfinite(value)) return kNoValue;
    // Whole values below 10^15 print with no decimals. Others take four decimals with trailing
    // zeros and the point removed: 2.5 prints as 2.5000, then becomes 2.5.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return signedText(value == 0 ? 0.0 : value, 0, false);
    }
    double rounded = pulvek::roundToDecimals(value, 4);
    if (rounded == 0) rounded = 0;
    std::string s = signedText(rounded, 4, false);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace exam
