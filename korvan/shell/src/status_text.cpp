/*
 * Builds the status bar strings: the weekday name, a comma and the date with slashes, and the time
 * with seconds.
 */
#include "korvan/shell/status_text.h"

#include <array>

#include "dictionary/dates.h"

namespace korvan::shell {
namespace {
// Starts with Sunday, so weekday must return 0 to 6 with 0 for Sunday.
constexpr std::array<const char*, 7> kDayNames = {"Воскресенье", "Понедельник", "Вторник", "Среда",
                                                  "Четверг",     "Пятница",     "Суббота"};
}

std::string dayName(std::int32_t dayNumber) {
    return kDayNames[dictionary::weekday(dayNumber)];
}

std::string statusDateText(std::int32_t dayNumber) {
    return dayName(dayNumber) + ", " + dictionary::formatDateSlashes(dayNumber);
}

std::string statusClockText(std::int32_t clockValue) {
    return dictionary::formatTimeHms(clockValue);
}

}  // namespace korvan::shell
