#pragma once
// A day number computed without the code under test, for the calendar's tests.

#include <QDate>
#include <cstdint>

namespace korvan::shell::test {

// Day number of a calendar date, computed through Qt's Julian days (an independent reference):
// 1 January 1801 is day 4.
inline std::int32_t refDay(int y, int m, int d) {
    return std::int32_t(QDate(y, m, d).toJulianDay() - QDate(1801, 1, 1).toJulianDay() + 4);
}

}  // namespace korvan::shell::test
