#pragma once
// Date and time display pictures, as column declarations and operator templates name them
// ("@d6.", "@d10", "@t04", "d17"): reading a typed text into a day number or clock value
// (deformat) and writing one back (format). Days, months, hours, minutes and seconds are
// always written with two digits, so that texts in one picture sort as their values do.
//
// Dates: @d1 mm/dd/yy, @d2 mm/dd/yyyy, @d5 dd/mm/yy, @d6 dd/mm/yyyy, @d9 yy/mm/dd,
// @d10 yyyy/mm/dd, @d11 yymmdd, @d12 yyyymmdd, @d17 the short date of the Russian locale
// (dd.mm.yyyy). Times: @t1 and @t7 hh:mm, @t2 hhmm, @t4 and @t8 hh:mm:ss, @t5 hhmmss.
// A character after the number replaces the separator: '.', '-', '/' or '_' (a blank); a
// trailing 'B' is accepted (none is written blank in any case). Reading accepts any of
// ". / - : " between the fields of a picture with separators. Two-digit years are read as
// 2000-2049 (00-49) and 1950-1999 (50-99). Dates are day numbers and times clock values as
// dictionary/dates.h defines them; 0 (none) is written as an empty text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace filterbuilder {

struct Picture {
    enum class Kind { Date, Time };
    Kind kind = Kind::Date;
    int number = 0;
    char separator = '/';
};

// The picture of a text, with or without the leading '@', in any letter case, surrounding
// blanks ignored; nullopt for a picture that is not one of the above.
std::optional<Picture> parsePicture(std::string_view text);

// nullopt when the text is not a valid date (or time) in the picture.
std::optional<std::int32_t> readDate(std::string_view text, const Picture& picture);
std::optional<std::int32_t> readTime(std::string_view text, const Picture& picture);
std::string writeDate(std::int32_t dayNumber, const Picture& picture);
std::string writeTime(std::int32_t clockValue, const Picture& picture);

// Reads with one picture and writes with another (both of one kind): the conversion of a
// typed value into the form an expression compares. nullopt when either picture is not a
// date or time picture, their kinds differ, or the text does not read.
std::optional<std::string> convert(std::string_view text, const Picture& from, const Picture& to);

}  // namespace filterbuilder
