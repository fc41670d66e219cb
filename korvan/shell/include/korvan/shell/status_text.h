#pragma once
// The texts of the frame's status bar: the day name and date (zone 2) and the clock (zone 3).

#include <cstdint>
#include <string>

namespace korvan::shell {

// Russian name of the week day of a day number (day number modulo 7, 0 = Sunday).
std::string dayName(std::int32_t dayNumber);
// "Понедельник, 14/12/2026".
std::string statusDateText(std::int32_t dayNumber);
// "hh:mm:ss" of a clock value.
std::string statusClockText(std::int32_t clockValue);

}  // namespace korvan::shell
