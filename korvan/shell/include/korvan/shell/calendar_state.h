#pragma once
// The date picker's state without its window: the month grid of six Monday-first weeks, the
// selected day and the date handed back. Dates are day numbers (0 = none).

#include <array>
#include <cstdint>

namespace korvan::shell {

// Six rows of seven cells, Monday first; a cell holds a day of the month or 0 (blank).
struct MonthGrid {
    std::array<std::array<std::uint8_t, 7>, 6> cells{};
    // The cell of the selected day, 1-based (row 1..6, column 1..7).
    int row = 0;
    int column = 0;
    // The selected day after the grid was built: a day beyond the month's length becomes the
    // month's last day.
    int selectedDay = 0;
};

// Lays out the month (year 1801..9999, month 1..12) and finds the selected day in it.
MonthGrid buildMonthGrid(int year, int month, int selectedDay);

class CalendarState {
  public:
    static constexpr int kMinYear = 1801;
    static constexpr int kMaxYear = 9999;

    // inDate: the field's date (0 for none, then `today` is shown); setDate: shown first
    // instead of inDate when not 0. The result starts as inDate, so cancelling returns it.
    CalendarState(std::int32_t inDate, std::int32_t setDate, std::int32_t today);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    const MonthGrid& grid() const { return grid_; }
    std::int32_t result() const { return result_; }

    // A typed or spun year rebuilds the grid only when it differs from the previous one.
    // Years outside kMinYear..kMaxYear are ignored (false).
    bool setYear(int year);
    void setMonth(int month);
    // A cell with a day selects it; a blank cell keeps the previous selection (false).
    bool selectCell(int row, int column);
    // "Применить": the result becomes the shown year, month and selected day.
    std::int32_t apply();

  private:
    void rebuild();

    int year_ = 0, month_ = 0, day_ = 0;
    int previousYear_ = 0;
    MonthGrid grid_;
    std::int32_t result_ = 0;
};

}  // namespace korvan::shell
