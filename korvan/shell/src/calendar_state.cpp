/*
 * Keeps the year, month and day that the calendar dialog shows, and lays the month out as a
 * six-by-seven grid with Monday in column 1 and Sunday in column 7. Every change of year or month
 * rebuilds the grid. The rebuild pulls the day back to the month's last day when it is past it.
 * apply turns the current year, month and day into a day number.
 */
#include "korvan/shell/calendar_state.h"

#include <algorithm>

#include "dictionary/dates.h"

namespace korvan::shell {

MonthGrid buildMonthGrid(int year, int month, int selectedDay) {
    MonthGrid g;
    g.selectedDay = selectedDay;
    const std::int32_t first = dictionary::dayNumber(year, month, 1);
    int column = dictionary::weekday(first);  // 0 is Sunday
    // Sunday moves to the last column so weeks run Monday to Sunday.
    if (column == 0) column = 7;
    int day = 1;
    const auto remember = [&](int row, int col) {
        g.row = row;
        g.column = col;
    };
    for (int row = 1; row <= 6; ++row) {
        auto& cells = g.cells[row - 1];
        cells.fill(0);
        if (column == 0) continue;  // the month ended in an earlier row
        for (;;) {
            cells[column - 1] = static_cast<std::uint8_t>(day);
            // first + day is the number of day + 1, so a change of month marks day as the last; in
            // February 2023, at day 28, day 29's number falls in March.
            if (dictionary::civilDate(first + day).month != month) {  // day is the month's last
                if (day == g.selectedDay) {
                    remember(row, column);
                } else if (day < g.selectedDay) {
                    g.selectedDay = day;
                    remember(row, column);
                }
                column = 0;
                break;
            }
            if (day == g.selectedDay) remember(row, column);
            ++day;
            if (column == 7) {
                column = 1;
                break;
            }
            ++column;
        }
    }
    return g;
}

CalendarState::CalendarState(std::int32_t inDate, std::int32_t setDate, std::int32_t today)
    : result_(inDate) {
    // The first nonzero of setDate, inDate and today decides the month shown.
    const std::int32_t shown = setDate != 0 ? setDate : (inDate != 0 ? inDate : today);
    const dictionary::CivilDate d = dictionary::civilDate(shown);
    // Only the year is clamped; month and day are taken as they come.
    year_ = std::clamp(d.year, kMinYear, kMaxYear);
    month_ = d.month;
    day_ = d.day;
    previousYear_ = year_;
    rebuild();
}

void CalendarState::rebuild() {
    grid_ = buildMonthGrid(year_, month_, day_);
    // Day 31 with month 4 leaves day_ at 30, and it stays 30 when the month changes back to one of
    // 31 days.
    day_ = grid_.selectedDay;
}

bool CalendarState::setYear(int year) {
    if (year < kMinYear || year > kMaxYear) return false;
    // A repeated year skips the rebuild but still reports success.
    if (year == previousYear_) return true;
    year_ = year;
    previousYear_ = year;
    rebuild();
    return true;
}

void CalendarState::setMonth(int month) {
    month_ = std::clamp(month, 1, 12);
    rebuild();
}

bool CalendarState::selectCell(int row, int column) {
    if (row < 1 || row > 6 || column < 1 || column > 7) return false;
    const int day = grid_.cells[row - 1][column - 1];
    if (day == 0) return false;
    day_ = day;
    grid_.selectedDay = day;
    grid_.row = row;
    grid_.column = column;
    return true;
}

std::int32_t CalendarState::apply() {
    result_ = dictionary::dayNumber(year_, month_, day_);
    return result_;
}

}  // namespace korvan::shell
