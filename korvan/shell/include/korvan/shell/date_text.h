#pragma once
// What the date fields of the forms accept as typed: "dd.mm.yyyy" (day and month of one or two
// digits), or the eight digits "ddmmyyyy" typed without separators.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan::shell {

// The day number of the typed date; 0 when the text is blank or not a calendar date (a day past
// the month's end, a year before 1801 or not of four digits). Blanks around it are ignored.
std::int32_t dateFromText(std::string_view text);

// True for a text of blanks only: a date field may stay empty.
bool isBlankDate(std::string_view text);

}  // namespace korvan::shell
