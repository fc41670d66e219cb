/*
 * Reads numbers, whole numbers and flags from the text form of automation arguments, and throws
 * the automation exception for members that the server does not serve.
 */
#include "arguments.h"

#include <cmath>
#include <cstdlib>

#include "platform/text.h"

namespace platform::wordserver {

std::optional<double> number(std::string_view text) {
    const std::string s(text::trimBlanks(text));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod must consume the whole trimmed text, so "12abc" is refused. An infinite or NaN result
    // is refused too.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::int64_t integerValue(std::string_view text, const std::string& what) {
    const std::string s(text::trimBlanks(text));
    if (eq(s, "True")) return -1;
    if (eq(s, "False")) return 0;
    const auto v = number(s);
    // The limit stays below 2^53, the point where doubles stop holding every whole number. llround
    // rounds halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    if (!v || std::fabs(*v) > 9.0e15) throw Exception(what + ": \"" + s + "\" is not a number");
    return std::llround(*v);
}

bool flagValue(std::string_view text, const std::string& what) {
    // Any nonzero value, including True's -1, is true.
    return integerValue(text, what) != 0;
}

[[noreturn]] void notServed(const Member& m) {
    throw Exception("\"" + m.name + "\" is not a member this server serves");
}

}  // namespace platform::wordserver
