/*
 * Parses short picture codes such as "@d10" or "@t4" into a kind, a layout number and a separator,
 * and uses them to read text into day numbers and clock values or to write those numbers back as
 * text. Private layout tables fix each number's field order, year width and whether the fields are
 * separated. Readers split text into digit groups, check ranges and a real calendar day, then hand
 * off to the dictionary conversions. convert chains a reader and a writer to move text from one
 * picture to another.
 */
#include "filterbuilder/pictures.h"

#include <array>
#include <cctype>
#include <vector>

#include "dictionary/dates.h"
#include "platform/text.h"

namespace filterbuilder {
namespace {

// The order of the date fields and the width of the year.
struct DateLayout {
    enum Field { Day, Month, Year };
    std::array<Field, 3> order;
    int yearDigits;
    // False for 11 and 12, whose fields run together at fixed widths.
    bool separated;
};

// Only the listed numbers have a layout, so parsePicture rejects any other. 17 matches 6 except
// for its default '.' separator, which parsePicture sets.
std::optional<DateLayout> dateLayout(int number) {
    using F = DateLayout;
    switch (number) {
        case 1:
            return DateLayout{{F::Month, F::Day, F::Year}, 2, true};
        case 2:
            return DateLayout{{F::Month, F::Day, F::Year}, 4, true};
        case 5:
            return DateLayout{{F::Day, F::Month, F::Year}, 2, true};
        case 6:
        case 17:
            return DateLayout{{F::Day, F::Month, F::Year}, 4, true};
        case 9:
            return DateLayout{{F::Year, F::Month, F::Day}, 2, true};
        case 10:
            return DateLayout{{F::Year, F::Month, F::Day}, 4, true};
        case 11:
            return DateLayout{{F::Year, F::Month, F::Day}, 2, false};
        case 12:
            return DateLayout{{F::Year, F::Month, F::Day}, 4, false};
        default:
            return std::nullopt;
    }
}

// Fields of a time picture: 2 (hh:mm) or 3 (hh:mm:ss), and whether separated.
struct TimeLayout {
    int fields;
    bool separated;
};

// 1 and 7 share a layout, as do 4 and 8; any other number fails parsePicture.
std::optional<TimeLayout> timeLayout(int number) {
    switch (number) {
        case 1:
        case 7:
            return TimeLayout{2, true};
        case 2:
            return TimeLayout{2, false};
        case 4:
        case 8:
            return TimeLayout{3, true};
        case 5:
            return TimeLayout{3, false};
        default:
            return std::nullopt;
    }
}

// Any of these is accepted between groups when reading, whatever separator the picture writes.
bool isSeparator(char c) {
    return c == '.' || c == '/' || c == '-' || c == ':' || c == ' ';
}

// Splits "d.m.y" into digit groups; nullopt when anything but digits and single separators.
std::optional<std::vector<std::string_view>> separatedGroups(std::string_view t) {
    // Groups may have any length here, so width checks fall to the callers. Doubled or trailing
    // separators fail, so "12//3" and "12/" give nullopt, while an empty text yields no groups,
    // which callers reject by count.
    std::vector<std::string_view> groups;
    std::size_t i = 0;
    while (i < t.size()) {
        const std::size_t start = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == start) return std::nullopt;
        groups.push_back(t.substr(start, i - start));
        if (i == t.size()) break;
        if (!isSeparator(t[i]) || i + 1 == t.size()) return std::nullopt;
        ++i;
    }
    return groups;
}

// Fixed-width digit groups of an unseparated picture.
std::optional<std::vector<std::string_view>> fixedGroups(std::string_view t,
                                                         const std::vector<int>& widths) {
    // The text must be all digits and exactly the sum of the widths, so picture d12 wants eight
    // digits split 4, 2, 2.
    std::size_t total = 0;
    for (int w : widths) total += std::size_t(w);
    if (t.size() != total) return std::nullopt;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    std::vector<std::string_view> groups;
    std::size_t at = 0;
    for (int w : widths) {
        groups.push_back(t.substr(at, std::size_t(w)));
        at += std::size_t(w);
    }
    return groups;
}

int digits(std::string_view g) {
    int v = 0;
    for (char c : g) v = v * 10 + (c - '0');
    return v;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Two-digit years keep the last two digits, so 2049 gives "49"; four-digit years are zero-padded,
// so 812 gives "0812".
std::string yearText(int year, int yearDigits) {
    if (yearDigits == 2) return twoDigits(year % 100);
    std::string s = std::to_string(year);
    while (s.size() < 4) s = "0" + s;
    return s;
}

// Gregorian rule: a year divisible by 4 is leap unless it is divisible by 100 but not by 400.
// month must be 1 to 12.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Accepts blanks, an optional '@', a 'd' or 't' in either case, one to three digits naming a known
// layout, then an optional separator and an optional trailing 'B', and nothing else. "@d6-" parses
// as date 6 with '-' as separator, and '_' stands for a space. Without a separator, d17 uses '.',
// other dates use '/' and times use ':'.
std::optional<Picture> parsePicture(std::string_view text) {
    std::string_view t = platform::text::trimBlanks(text);
    if (!t.empty() && t.front() == '@') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    Picture p;
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(t.front())));
    if (kind == 'd') {
        p.kind = Picture::Kind::Date;
    } else if (kind == 't') {
        p.kind = Picture::Kind::Time;
    } else {
        return std::nullopt;
    }
    t.remove_prefix(1);
    std::size_t n = 0;
    while (n < t.size() && std::isdigit(static_cast<unsigned char>(t[n]))) ++n;
    if (n == 0 || n > 3) return std::nullopt;
    p.number = digits(t.substr(0, n));
    t.remove_prefix(n);
    if (p.kind == Picture::Kind::Date) {
        if (!dateLayout(p.number)) return std::nullopt;
        p.separator = p.number == 17 ? '.' : '/';
    } else {
        if (!timeLayout(p.number)) return std::nullopt;
        p.separator = ':';
    }
    if (!t.empty() &&
        (t.front() == '.' || t.front() == '-' || t.front() == '/' || t.front() == '_')) {
        p.separator = t.front() == '_' ? ' ' : t.front();
        t.remove_prefix(1);
    }
    if (!t.empty() && (t.front() == 'B' || t.front() == 'b')) t.remove_prefix(1);
    if (!t.empty()) return std::nullopt;
    return p;
}

// Day and month take one or two digits and the year exactly the layout's width. A two-digit year
// below 50 is read as 20xx and any other as 19xx, so 49 gives 2049 and 50 gives 1950.
std::optional<std::int32_t> readDate(std::string_view text, const Picture& picture) {
    if (picture.kind != Picture::Kind::Date) return std::nullopt;
    const auto layout = dateLayout(picture.number);
    if (!layout) return std::nullopt;
    const std::string_view t = platform::text::trimBlanks(text);
    std::vector<int> widths;
    for (auto f : layout->order) widths.push_back(f == DateLayout::Year ? layout->yearDigits : 2);
    const auto groups = layout->separated ? separatedGroups(t) : fixedGroups(t, widths);
    if (!groups || groups->size() != 3) return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view g = (*groups)[i];
        switch (layout->order[i]) {
            case DateLayout::Day:
                if (g.size() > 2) return std::nullopt;
                day = digits(g);
                break;
            case DateLayout::Month:
                if (g.size() > 2) return std::nullopt;
                month = digits(g);
                break;
            case DateLayout::Year:
                if (int(g.size()) != layout->yearDigits) return std::nullopt;
                year = digits(g);
                if (layout->yearDigits == 2) year += year < 50 ? 2000 : 1900;
                break;
        }
    }
    // Month is tested before daysInMonth runs, since || stops at the first true test and a month
    // outside 1 to 12 would index past kDays.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    const std::int32_t n = dictionary::dayNumber(year, month, day);
    if (n < 1) return std::nullopt;
    return n;
}

// Hours take one or two digits and later fields exactly two, so with t4 "7:05:09" reads while
// "7:5:09" fails. Two-field pictures count seconds as zero.
std::optional<std::int32_t> readTime(std::string_view text, const Picture& picture) {
    if (picture.kind != Picture::Kind::Time) return std::nullopt;
    const auto layout = timeLayout(picture.number);
    if (!layout) return std::nullopt;
    const std::string_view t = platform::text::trimBlanks(text);
    const std::vector<int> widths(std::size_t(layout->fields), 2);
    const auto groups = layout->separated ? separatedGroups(t) : fixedGroups(t, widths);
    if (!groups || int(groups->size()) != layout->fields) return std::nullopt;
    const std::string_view h = (*groups)[0];
    if (h.size() > 2) return std::nullopt;
    for (std::size_t i = 1; i < groups->size(); ++i) {
        if ((*groups)[i].size() != 2) return std::nullopt;
    }
    const int hours = digits(h);
    const int minutes = digits((*groups)[1]);
    const int seconds = layout->fields == 3 ? digits((*groups)[2]) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return dictionary::clockValue(hours, minutes, seconds);
}

// Day and month are padded to two digits and separators are written only for separated layouts, so
// d12 writes eight bare digits. Non-positive day numbers give an empty string.
std::string writeDate(std::int32_t dayNumber, const Picture& picture) {
    const auto layout = dateLayout(picture.number);
    if (!layout || picture.kind != Picture::Kind::Date || dayNumber <= 0) return {};
    const dictionary::CivilDate d = dictionary::civilDate(dayNumber);
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0 && layout->separated) out += picture.separator;
        switch (layout->order[i]) {
            case DateLayout::Day:
                out += twoDigits(d.day);
                break;
            case DateLayout::Month:
                out += twoDigits(d.month);
                break;
            case DateLayout::Year:
                out += yearText(d.year, layout->yearDigits);
                break;
        }
    }
    return out;
}

// Zero or negative values give an empty string, and unseparated pictures write hhmm or hhmmss.
std::string writeTime(std::int32_t clockValue, const Picture& picture) {
    const auto layout = timeLayout(picture.number);
    if (!layout || picture.kind != Picture::Kind::Time || clockValue <= 0) return {};
    const dictionary::ClockParts c = dictionary::clockParts(clockValue);
    std::string out = twoDigits(c.hours);
    if (layout->separated) out += picture.separator;
    out += twoDigits(c.minutes);
    if (layout->fields == 3) {
        if (layout->separated) out += picture.separator;
        out += twoDigits(c.seconds);
    }
    return out;
}

// Reads with from and writes with to, so only field order, year width and separator change; a date
// picture and a time picture never mix.
std::optional<std::string> convert(std::string_view text, const Picture& from, const Picture& to) {
    if (from.kind != to.kind) return std::nullopt;
    if (from.kind == Picture::Kind::Date) {
        const auto d = readDate(text, from);
        if (!d) return std::nullopt;
        return writeDate(*d, to);
    }
    const auto t = readTime(text, from);
    if (!t) return std::nullopt;
    return writeTime(*t, to);
}

}  // namespace filterbuilder
