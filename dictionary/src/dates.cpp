/*
 * Converts between calendar dates, day numbers and clock values, and works out ages. A day number
 * counts days so that 1 January 1801 is day 4, with 0 meaning no date; a clock value counts
 * centiseconds since midnight plus one, with 0 meaning no time. Dates pass through the two
 * civil-day conversions, and the format functions return an empty string for 0.
 */
#include "dictionary/dates.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace dictionary {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Starts the year in March so that a leap day ends its year; an era is a 400-year cycle of
    // 146097 days, floored for negative years. For 1970-01-01, era 4 gives 584388 and day of era
    // 135080, which sum to 719468, so the result is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    // The inverse: shifts into the same March-based era, finds year, day of year and month, then
    // moves January and February into the next civil year.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day number 4 is 1 January 1801. A constant of the compiler's, so that day numbers computed
// while the program's other constants are initialised (before this file's turn) are right too.
constexpr std::int64_t kEpochShift = 4 - daysFromCivil(1801, 1, 1);

std::tm localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::int32_t dayNumber(int year, int month, int day) {
    // Months outside 1..12 carry into the year (floor division keeps month 0 in December).
    const std::int64_t monthsTotal = std::int64_t(year) * 12 + (month - 1);
    // Floor division: year 2024 with month 13 gives monthsTotal 24300, so year 2025, month 1;
    // month 0 gives 24287, so year 2023, month 12. The day carries the same way through day - 1,
    // so day 0 is the previous month's last day.
    const std::int64_t y = monthsTotal >= 0 ? monthsTotal / 12 : -((-monthsTotal + 11) / 12);
    const auto m = static_cast<unsigned>(monthsTotal - y * 12 + 1);
    const std::int64_t n = daysFromCivil(y, m, 1) + kEpochShift + (std::int64_t(day) - 1);
    // Dates before day 1 (29 December 1800) or beyond the int32 range become 0, the value for no
    // date.
    if (n < 1 || n > INT32_MAX) return 0;
    return static_cast<std::int32_t>(n);
}

CivilDate civilDate(std::int32_t dayNumber) {
    return civilFromDays(std::int64_t(dayNumber) - kEpochShift);
}

int weekday(std::int32_t dayNumber) {
    // Adding 7 keeps the result in 0..6 for negative numbers too; day 4, 1 January 1801, gives 4.
    return ((dayNumber % 7) + 7) % 7;
}

std::int32_t clockValue(int hours, int minutes, int seconds, int centiseconds) {
    // The +1 keeps midnight at 1 so that 0 can mean no time: 12:30:00.00 gives 4,500,001.
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + centiseconds + 1;
}

ClockParts clockParts(std::int32_t c) {
    if (c <= 0) return {};
    std::int32_t cs = c - 1;
    ClockParts p;
    p.centiseconds = cs % 100;
    cs /= 100;
    p.seconds = cs % 60;
    cs /= 60;
    p.minutes = cs % 60;
    p.hours = cs / 60;
    return p;
}

std::int32_t today() {
    const std::tm tm = localNow();
    return dayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::int32_t clockNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Centiseconds come from the milliseconds of the same instant, divided down to 0..99.
    const auto cs = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return clockValue(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(cs));
}

std::string formatDate(std::int32_t dayNumber) {
    if (dayNumber == 0) return {};
    const CivilDate d = civilDate(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

std::string formatDateSlashes(std::int32_t dayNumber) {
    if (dayNumber == 0) return {};
    const CivilDate d = civilDate(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buf;
}

std::string formatTimeHm(std::int32_t c) {
    if (c == 0) return {};
    const ClockParts p = clockParts(c);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", p.hours, p.minutes);
    return buf;
}

std::string formatTimeHms(std::int32_t c) {
    if (c == 0) return {};
    const ClockParts p = clockParts(c);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hours, p.minutes, p.seconds);
    return buf;
}

std::int32_t wholeMonths(std::int32_t birthday, std::int32_t date) {
    const CivilDate b = civilDate(birthday);
    const CivilDate d = civilDate(date);
    // Month difference, one less when the date has not reached the birthday's day of the month:
    // 15.03.2020 to 14.05.2020 gives 1. A date before the birthday counts the same way backward.
    std::int32_t months = (d.year - b.year) * 12 + (d.month - b.month);
    if (date >= birthday) {
        if (d.day < b.day) --months;
    } else if (d.day > b.day) {
        ++months;
    }
    return months;
}

std::int32_t wholeYears(std::int32_t birthday, std::int32_t date) {
    const std::int32_t m = wholeMonths(birthday, date);
    return m / 12;  // toward zero
}

AgeAtDate ageAtDate(std::int32_t birthday, std::int32_t date) {
    const std::int32_t days = date - birthday;
    // Up to 60 days, negative spans included, the age is in days, up to 24 whole months in months,
    // beyond that in whole years: 24 months gives 24 MOS, 25 months 2 YRS.
    if (days <= 60) return {days, AgeAtDate::Unit::Days};
    const std::int32_t months = wholeMonths(birthday, date);
    if (months <= 24) return {months, AgeAtDate::Unit::Months};
    return {wholeYears(birthday, date), AgeAtDate::Unit::Years};
}

std::string AgeAtDate::text() const {
    const char* unitText = unit == Unit::Days ? " DAYS" : unit == Unit::Months ? " MOS" : " YRS";
    return std::to_string(value) + unitText;
}

}  // namespace dictionary
