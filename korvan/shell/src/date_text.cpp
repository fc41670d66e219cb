/*
 * Turns typed date text into a day number, 0 meaning no valid date, and tells a blank field from a
 * wrong one. Two forms are read: eight digits as ddmmyyyy, or day.month.year with one or two
 * digits for day and month and four for the year.
 */
#include "korvan/shell/date_text.h"

#include <charconv>

#include "dictionary/dates.h"
#include "platform/text.h"

namespace korvan::shell {
namespace {

// A part of one to `maxDigits` digits; -1 otherwise.
int number(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
    // from_chars must use the whole part, so "1a" gives -1.
    if (s.size() < minDigits || s.size() > maxDigits) return -1;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() ? v : -1;
}

std::int32_t dateOf(int y, int m, int d) {
    // Years before 1801 are never dates here.
    if (y < 1801 || m < 1 || m > 12 || d < 1) return 0;
    const std::int32_t day = dictionary::dayNumber(y, m, d);
    // A day past the month's end would roll into the next month: not a date.
    return dictionary::civilDate(day) == dictionary::CivilDate{y, m, d} ? day : 0;
}

}  // namespace

std::int32_t dateFromText(std::string_view text) {
    const std::string_view s = platform::text::trimBlanks(text);
    if (s.find('.') == std::string_view::npos) {
        // Eight digits typed without separators.
        if (s.size() != 8 || number(s, 8, 8) < 0) return 0;
        // "05032024" reads as day 05, month 03, year 2024.
        return dateOf(number(s.substr(4, 4), 4, 4), number(s.substr(2, 2), 2, 2),
                      number(s.substr(0, 2), 2, 2));
    }
    const std::size_t first = s.find('.');
    const std::size_t second = s.find('.', first + 1);
    if (second == std::string_view::npos) return 0;
    const int d = number(s.substr(0, first), 1, 2);
    const int m = number(s.substr(first + 1, second - first - 1), 1, 2);
    // Everything after the second point is the year, so "1.2.2024.5" fails the four-digit check.
    const int y = number(s.substr(second + 1), 4, 4);
    if (d < 0 || m < 0 || y < 0) return 0;
    return dateOf(y, m, d);
}

bool isBlankDate(std::string_view text) {
    return platform::text::trimBlanks(text).empty();
}

}  // namespace korvan::shell
