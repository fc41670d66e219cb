/*
 * Checks the day and clock numbering of the dates library against hand-counted values. Day 4 is 1
 * January 1801, times are centiseconds plus one, and 0 means no date or time and formats as blank.
 * The tests also cover carrying of months and days, round trips over three million days, weekdays,
 * and age text that moves from days to months to years.
 */
#include "dictionary/dates.h"

#include <gtest/gtest.h>

using namespace dictionary;

// Expected day numbers are counted by hand from the fixed point "1 January 1801 is day 4":
// 1801-01-01 .. 2000-01-01 spans 199 years with 48 leap days (1804 .. 1996 without 1900),
// 199 * 365 + 48 = 72,683 days.
TEST(DayNumbers, MatchTheFixedPointsAndHandCountedDates) {
    struct Case {
        int y, m, d;
        std::int32_t day;
    } cases[] = {
        {1801, 1, 1, 4},     {1800, 12, 29, 1},   {1800, 12, 31, 3},   {1801, 1, 31, 34},
        {1801, 3, 1, 63},    {2000, 1, 1, 72687}, {2000, 3, 1, 72747},  // 2000 is leap
        {1900, 3, 1, 36222},  // 99 * 365 + 24 leap days + 59 (1900 is not leap) + 4
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumber(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(civilDate(c.day), (CivilDate{c.y, c.m, c.d})) << c.day;
    }
    // 1800-12-28 would be day 0, the value that marks no date.
    EXPECT_EQ(dayNumber(1800, 12, 28), 0) << "before day 1";
}

// A constant of another file, initialised before the library's own: its epoch must already hold.
const std::int32_t kAtStart = dayNumber(2000, 1, 1);

// kAtStart is a dynamically initialised global, and the order of such initialisation across
// translation units is unspecified. This passes only if dayNumber relies on no global set up in
// another file.
TEST(DayNumbers, AreRightWhileConstantsAreInitialised) {
    EXPECT_EQ(kAtStart, 72687);
}

TEST(DayNumbers, CarryMonthsAndDaysLikeTheDateFunction) {
    // Month 13 of 2023 is January 2024 and month 0 is the December before. Day 0 of March 2024 is
    // 29 February, since 2024 is leap.
    EXPECT_EQ(dayNumber(2023, 13, 1), dayNumber(2024, 1, 1));
    EXPECT_EQ(dayNumber(2024, 0, 1), dayNumber(2023, 12, 1));
    EXPECT_EQ(dayNumber(2024, 3, 0), dayNumber(2024, 2, 29));
    EXPECT_EQ(dayNumber(2023, 2, 29), dayNumber(2023, 3, 1));
    EXPECT_EQ(dayNumber(2024, 1, 32), dayNumber(2024, 2, 1));
}

TEST(DayNumbers, RoundTripAndWeekdays) {
    // Every seventh day up to 3,000,000, about 8,200 years past 1801, must map to a date and back.
    for (std::int32_t n = 1; n < 3'000'000; n += 7) {
        const CivilDate d = civilDate(n);
        ASSERT_EQ(dayNumber(d.year, d.month, d.day), n);
    }
    // These values fit weekday(n) == n % 7 with 0 for Sunday: 72687 = 7 * 10383 + 6.
    EXPECT_EQ(weekday(4), 4) << "1 January 1801 was a Thursday";
    EXPECT_EQ(weekday(72687), 6) << "1 January 2000 was a Saturday";
    EXPECT_EQ(weekday(0), 0);
}

TEST(ClockValues, AreCentisecondsPlusOne) {
    // 12:30:00 is 45,000 seconds, or 4,500,000 centiseconds, plus one. 23:59:59.99 gives
    // 8,640,000, the largest value.
    EXPECT_EQ(clockValue(0, 0, 0, 0), 1);
    EXPECT_EQ(clockValue(23, 59, 59, 99), 8'640'000);
    EXPECT_EQ(clockValue(12, 30, 0), 4'500'001);
    EXPECT_EQ(clockParts(1), (ClockParts{0, 0, 0, 0}));
    EXPECT_EQ(clockParts(8'640'000), (ClockParts{23, 59, 59, 99}));
    // 1234 centiseconds are 12.34 seconds past 12:30:00.
    EXPECT_EQ(clockParts(4'500'001 + 1234), (ClockParts{12, 30, 12, 34}));
}

TEST(Formatting, ShowsDatesAndTimesAndBlankForNone) {
    EXPECT_EQ(formatDate(4), "01.01.1801");
    EXPECT_EQ(formatDate(72747), "01.03.2000");
    EXPECT_EQ(formatDateSlashes(72747), "01/03/2000");
    EXPECT_EQ(formatDate(0), "");
    EXPECT_EQ(formatTimeHms(1), "00:00:00");
    // Shows hours and minutes only, truncated rather than rounded: the last centisecond of the day
    // shows 23:59.
    EXPECT_EQ(formatTimeHm(8'640'000), "23:59");
    EXPECT_EQ(formatTimeHms(4'500'001 + 1234), "12:30:12");
    EXPECT_EQ(formatTimeHm(0), "");
}

// From these cases, 60 days still show as days and 61 as months, and 24 months still show as
// months and 25 as years. wholeYears counts full years, and a 29 February birthday gains its year
// on 1 March in a non-leap year.
TEST(AgeAtDate, UsesDaysThenMonthsThenYears) {
    struct Case {
        CivilDate birth, at;
        const char* text;
        std::int32_t years;
    } cases[] = {
        {{2024, 1, 1}, {2024, 1, 1}, "0 DAYS", 0},
        {{2024, 1, 1}, {2024, 3, 1}, "60 DAYS", 0},   // 31 + 29 days
        {{2024, 1, 1}, {2024, 3, 2}, "2 MOS", 0},     // 61 days
        {{2023, 12, 31}, {2024, 3, 30}, "2 MOS", 0},  // the 31st is not reached in March 30
        {{2022, 1, 15}, {2024, 1, 14}, "23 MOS", 1},
        {{2022, 1, 15}, {2024, 1, 15}, "24 MOS", 2},
        {{2022, 1, 15}, {2024, 2, 15}, "2 YRS", 2},
        {{1980, 6, 15}, {2024, 6, 14}, "43 YRS", 43},
        {{1980, 6, 15}, {2024, 6, 15}, "44 YRS", 44},
        {{2000, 2, 29}, {2023, 2, 28}, "22 YRS", 22},
        {{2000, 2, 29}, {2023, 3, 1}, "23 YRS", 23},
    };
    for (const Case& c : cases) {
        const std::int32_t b = dayNumber(c.birth.year, c.birth.month, c.birth.day);
        const std::int32_t d = dayNumber(c.at.year, c.at.month, c.at.day);
        EXPECT_EQ(ageAtDate(b, d).text(), c.text) << c.text;
        EXPECT_EQ(wholeYears(b, d), c.years) << c.text;
    }
}
