/*
 * Checks the program's arguments and builds a Request from them. On any mismatch it returns
 * nullopt and, when asked, writes the reason.
 */
#include "ostrel/request.h"

#include <charconv>
#include <limits>

#include "platform/text.h"

namespace ostrel {
namespace {

// A whole decimal number 0..max, digits only.
std::optional<std::int32_t> wholeNumber(const std::string& text, std::int32_t max) {
    // The digits-only check turns away signs and blanks before parsing. Parsing into 64 bits lets
    // a value such as 99999999999 be refused as above max, and a longer one fails inside
    // from_chars.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // max is inclusive, so the clock value 8640000 itself is accepted.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return std::int32_t(value);
}

// 23:59:59.99 plus one.
constexpr std::int32_t kLastClockValue = 8'640'000;

}  // namespace

std::optional<Request> parseArguments(const std::vector<std::string>& arguments,
                                      std::string* problem) {
    // problem may be null, in which case the reason is dropped.
    const auto fail = [problem](std::string why) -> std::optional<Request> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (arguments.size() < 3) return fail("the registration number, date and time are needed");
    if (arguments.size() > 4) return fail("too many arguments");
    Request r;
    // The number is clipped first, so a number made only of blanks counts as blank.
    r.number = std::string(platform::text::clip(arguments[0]));
    if (r.number.empty()) return fail("the registration number is blank");
    const auto date = wholeNumber(arguments[1], std::numeric_limits<std::int32_t>::max());
    if (!date) return fail("the date \"" + arguments[1] + "\" is not a day number");
    const auto time = wholeNumber(arguments[2], kLastClockValue);
    if (!time) return fail("the time \"" + arguments[2] + "\" is not a clock value");
    r.resdate = *date;
    r.restime = *time;
    // Kept as given. A relative settings path is later taken against the working folder by
    // readInputs.
    if (arguments.size() == 4) r.settingsFile = arguments[3];
    return r;
}

}  // namespace ostrel
