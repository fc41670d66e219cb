#pragma once
// Day numbers and clock values as the tables, command lines and reply records carry them.
// A day number counts days so that 1 January 1801 is day 4 (day 1 is 29 December 1800); a
// clock value is hundredths of a second since midnight plus one (00:00:00.00 is 1,
// 23:59:59.99 is 8,640,000); 0 in either means "none" and displays blank.

#include <cstdint>
#include <string>

namespace dictionary {

struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

// Day number of a calendar date. A month outside 1..12 carries into the year and the day is
// counted from the first of the month (day 0 is the last day of the month before), so
// dayNumber(y, m, 32) is a day of the next month. Dates before day 1 give 0.
std::int32_t dayNumber(int year, int month, int day);
// The calendar date of a day number (proleptic Gregorian; day 0 is 28 December 1800).
CivilDate civilDate(std::int32_t dayNumber);
// 0 = Sunday .. 6 = Saturday (day number modulo 7).
int weekday(std::int32_t dayNumber);

struct ClockParts {
    int hours = 0, minutes = 0, seconds = 0, centiseconds = 0;
    bool operator==(const ClockParts&) const = default;
};
std::int32_t clockValue(int hours, int minutes, int seconds, int centiseconds = 0);
ClockParts clockParts(std::int32_t clockValue);

// Today and the current clock on this computer's local time.
std::int32_t today();
std::int32_t clockNow();

// "dd.mm.yyyy" (blank for 0), "dd/mm/yyyy", "hh:mm", "hh:mm:ss" (blank for 0).
std::string formatDate(std::int32_t dayNumber);
std::string formatDateSlashes(std::int32_t dayNumber);
std::string formatTimeHm(std::int32_t clockValue);
std::string formatTimeHms(std::int32_t clockValue);

// The age of someone born on `birthday` at `date`, as the platform's age text states it: the
// count of days when the dates are at most 60 days apart, otherwise the count of whole months
// when that is at most 24, otherwise the count of whole years.
struct AgeAtDate {
    enum class Unit { Days, Months, Years };
    std::int32_t value = 0;
    Unit unit = Unit::Years;
    // "nn DAYS", "nn MOS", "nn YRS".
    std::string text() const;
};
AgeAtDate ageAtDate(std::int32_t birthday, std::int32_t date);
// Whole years between the two dates (the age that norms and criteria take).
std::int32_t wholeYears(std::int32_t birthday, std::int32_t date);
// Whole months between the two dates.
std::int32_t wholeMonths(std::int32_t birthday, std::int32_t date);

}  // namespace dictionary
