// The calendar window: its grid as shown, month and year changes, cancel and apply.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "day_reference.h"
#include "desktop/testing/files.h"
#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;
using korvan::shell::test::refDay;

namespace {

QString cellText(const CalendarDialog& d, int row, int column) {
    const QTableWidgetItem* item = d.grid()->item(row - 1, column - 1);
    return item ? item->text() : QStringLiteral("<none>");
}

// setCurrentIndex does not emit activated, which Qt emits only for user choices, so the test emits
// it itself to run the dialog's month handler; month m is index m - 1.
void chooseMonth(CalendarDialog& d, int month) {
    d.monthField()->setCurrentIndex(month - 1);
    emit d.monthField()->activated(month - 1);
}

// The button is looked up by its object name, such as "apply" or "cancel".
void press(CalendarDialog& d, const char* button) {
    d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

// The fourth argument is 0 and the last is the date taken as today. An empty title gives the
// default title "Календарь". The 30th lands in row 6: its cell index is 6 + 29 = 35, which is row
// 35/7 + 1 = 6 and column 35%7 + 1 = 1. The current cell (2, 1) is 0-based and matches the 1-based
// cell (3, 2) that holds 10.
TEST(CalendarWindow, MonthStartingOnSundayFillsColumnSevenThenAllSixRows) {
    ShellFixture f;
    CalendarDialog d(f.session, refDay(2024, 9, 10), QString(), 0, refDay(2026, 1, 1));
    EXPECT_EQ(d.windowTitle(), "Календарь");
    EXPECT_EQ(d.grid()->horizontalHeaderItem(0)->text(), "П");
    EXPECT_EQ(d.grid()->horizontalHeaderItem(6)->text(), "В");
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(cellText(d, 1, c), "") << c;
    EXPECT_EQ(cellText(d, 1, 7), "1");
    EXPECT_EQ(cellText(d, 2, 1), "2");
    EXPECT_EQ(cellText(d, 6, 1), "30");
    EXPECT_EQ(cellText(d, 6, 2), "");
    // The selected day is the current cell.
    EXPECT_EQ(d.grid()->currentRow(), 2);
    EXPECT_EQ(d.grid()->currentColumn(), 1);
    EXPECT_EQ(cellText(d, 3, 2), "10");
}

// The 31st does not exist in February, so the day drops to the month's last. 1900 is a century
// year and not a leap year, while 2000 is; the cell made current shows that same day.
TEST(CalendarWindow, JanuaryThirtyFirstToFebruarySelectsTheMonthsLastDay) {
    struct Case {
        int year, lastDay;
    };
    for (const Case c : {Case{2023, 28}, Case{2024, 29}, Case{2000, 29}, Case{1900, 28}}) {
        SCOPED_TRACE(c.year);
        ShellFixture f;
        CalendarDialog d(f.session, refDay(c.year, 1, 31), QString(), 0, 0);
        chooseMonth(d, 2);
        EXPECT_EQ(d.state().day(), c.lastDay);
        EXPECT_EQ(d.grid()->item(d.grid()->currentRow(), d.grid()->currentColumn())->text(),
                  QString::number(c.lastDay));
        press(d, "apply");
        EXPECT_EQ(d.chosenDate(), refDay(c.year, 2, c.lastDay));
    }
}

// Both a given 0, meaning no date, and a real date come back unchanged after cancel, however the
// year, month and cell were moved.
TEST(CalendarWindow, CancelReturnsTheDateGivenWhateverWasChanged) {
    for (const std::int32_t given : {std::int32_t(0), refDay(1975, 6, 30)}) {
        ShellFixture f;
        CalendarDialog d(f.session, given, QStringLiteral("Дата рождения"), 0,
                         refDay(2026, 12, 14));
        EXPECT_EQ(d.windowTitle(), "Дата рождения");
        d.yearField()->setValue(1999);
        chooseMonth(d, 11);
        d.grid()->setCurrentCell(2, 3);
        press(d, "cancel");
        EXPECT_EQ(d.chosenDate(), given);
    }
}

// setCurrentCell takes 0-based indices. Choosing the blank first cell moves the current cell back
// to the 10th. Cell (4, 4) is index 4*7 + 4 = 32, and with six blanks before the 1st it is day 32
// - 6 + 1 = 27.
TEST(CalendarWindow, EmptyCellKeepsTheSelectedDay) {
    ShellFixture f;
    CalendarDialog d(f.session, refDay(2024, 9, 10), QString(), 0, 0);
    d.grid()->setCurrentCell(0, 0);  // before the 1st: blank
    EXPECT_EQ(d.state().day(), 10);
    EXPECT_EQ(d.grid()->currentRow(), 2);
    EXPECT_EQ(d.grid()->currentColumn(), 1);
    d.grid()->setCurrentCell(4, 4);  // 27 September
    press(d, "apply");
    EXPECT_EQ(d.chosenDate(), refDay(2024, 9, 27));
}

// Changing only the year from 29 February 2024 to 2025 cuts the day to 28 and redraws the grid for
// the new year.
TEST(CalendarWindow, YearSpinRebuildsTheGridAndLeapDayFollows) {
    ShellFixture f;
    CalendarDialog d(f.session, refDay(2024, 2, 29), QString(), 0, 0);
    d.yearField()->setValue(2025);
    EXPECT_EQ(d.state().day(), 28);
    // 1 February 2025 is a Saturday.
    EXPECT_EQ(cellText(d, 1, 6), "1");
    press(d, "apply");
    EXPECT_EQ(d.chosenDate(), refDay(2025, 2, 28));
}

// The inner block destroys the dialog, and its position is then in the "Calendar" section as XPos
// and YPos. The second dialog takes that place as soon as it is built, before it is shown.
TEST(CalendarWindow, PositionIsKeptInItsSection) {
    ShellFixture f;
    QPoint placed;
    {
        CalendarDialog d(f.session, 0, QString(), 0, refDay(2026, 12, 14));
        d.show();
        d.move(40, 50);
        placed = d.geometry().topLeft();  // the client area, inside the window frame
        press(d, "cancel");
    }
    EXPECT_EQ(iniValue(f.ini(), "Calendar", "XPos"), std::to_string(placed.x()));
    EXPECT_EQ(iniValue(f.ini(), "Calendar", "YPos"), std::to_string(placed.y()));
    CalendarDialog again(f.session, 0, QString(), 0, refDay(2026, 12, 14));
    EXPECT_EQ(again.geometry().topLeft(), placed);
}
