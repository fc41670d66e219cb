#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/vasto2_signal.h"

namespace vasto2 {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A plain decimal ("-0.145", "+2.01", "3", ".5") scaled by 10^decimals into an integer,
// exactly; further digits round half away from zero. Nothing for anything else or overflow.
std::optional<std::int64_t> parseScaled(std::string_view s, int decimals) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    std::int64_t value = 0;
    int digits = 0, fraction = 0;
    bool point = false, roundUp = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digits;
        if (point && fraction >= decimals) {
            // Only the first dropped digit decides the rounding.
            if (fraction == decimals) roundUp = c >= '5';
            ++fraction;
            continue;
        }
        if (value > kLimit) return std::nullopt;
        value = value * 10 + (c - '0');
        if (point) ++fraction;
    }
    if (digits == 0) return std::nullopt;
    for (int f = std::min(fraction, decimals); f < decimals; ++f) {
        if (value > kLimit) return std::nullopt;
        value *= 10;
    }
    if (roundUp) ++value;
    return negative ? -value : value;
}

// Exact a / b rounded half away from zero, b > 0.
std::int64_t roundDiv128(__int128 a, __int128 b) {
    const __int128 q = a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
    return std::int64_t(q);
}

}  // namespace

std::optional<std::vector<SignalPoint>> parseSignalText(std::string_view text, std::string* error) {
    std::vector<SignalPoint> points;
    constexpr std::int64_t kMaxNv = std::int64_t(std::numeric_limits<std::int32_t>::max()) * 1000;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        line = trim(line);
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos) {
            setError(error,
                     "line " + std::to_string(lineNumber) + ": expected time<TAB>value<TAB>value");
            return std::nullopt;
        }
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        const auto time = parseScaled(line.substr(0, tab1), 9);
        const auto value = parseScaled(
            line.substr(tab1 + 1,
                        tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab1 - 1),
            6);
        if (!time || !value) {
            setError(error, "line " + std::to_string(lineNumber) + ": the " +
                                (time ? "value" : "time") + " is not a decimal number");
            return std::nullopt;
        }
        if (*value > kMaxNv || *value < -kMaxNv) {
            setError(error, "line " + std::to_string(lineNumber) + ": value out of range");
            return std::nullopt;
        }
        if (!points.empty() && *time < points.back().timeNs) break;  // the signal ends here
        points.push_back({*time, *value});
    }
    if (points.empty()) {
        setError(error, "no signal values");
        return std::nullopt;
    }
    return points;
}

std::optional<std::vector<SignalPoint>> readSignalFile(const std::string& path,
                                                       std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot open the signal file \"" + path + "\"");
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        setError(error, "cannot read the signal file \"" + path + "\"");
        return std::nullopt;
    }
    std::string why;
    auto points = parseSignalText(content.str(), &why);
    if (!points) setError(error, "signal file \"" + path + "\": " + why);
    return points;
}

std::vector<std::int32_t> resampleUv(const std::vector<SignalPoint>& points, std::int32_t rateHz) {
    std::vector<std::int32_t> out;
    if (points.empty() || rateHz <= 0) return out;
    const std::int64_t first = points.front().timeNs;
    const std::int64_t span = points.back().timeNs - first;
    const std::int64_t count = std::int64_t((__int128(span) * rateHz) / 1'000'000'000) + 1;
    out.reserve(std::size_t(count));
    std::size_t j = 0;  // segment [j, j + 1] holds the sample time
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t t = first + std::int64_t((__int128(k) * 1'000'000'000) / rateHz);
        while (j + 1 < points.size() && points[j + 1].timeNs <= t) ++j;
        if (j + 1 == points.size()) {
            out.push_back(std::int32_t(roundDiv128(points[j].valueNv, 1000)));
            continue;
        }
        const SignalPoint& a = points[j];
        const SignalPoint& b = points[j + 1];
        const __int128 dt = b.timeNs - a.timeNs;  // > 0: equal times were stepped over
        const __int128 num =
            __int128(a.valueNv) * dt + __int128(b.valueNv - a.valueNv) * (t - a.timeNs);
        out.push_back(std::int32_t(roundDiv128(num, dt * 1000)));
    }
    return out;
}

}  // namespace vasto2
