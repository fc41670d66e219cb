// The shell's rules without windows: the month grid, the About fade, pick-list editing, the
// folder histories and the status-bar texts. Dates are checked against QDate.

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "day_reference.h"
#include "korvan/shell/about_fade.h"
#include "korvan/shell/calendar_state.h"
#include "korvan/shell/date_text.h"
#include "korvan/shell/folder_history.h"
#include "korvan/shell/pick_list.h"
#include "korvan/shell/status_text.h"

using namespace korvan::shell;
using korvan::shell::test::refDay;

namespace {

// Where each day of the month stands in a Monday-first grid, from QDate alone.
struct Cell {
    // A grid position, with row and column both counted from 1.
    int row, column;
};
// Qt's dayOfWeek gives 1 for Monday and 7 for Sunday, and index counts cells from the top-left of
// the grid. For September 2024 the 1st falls in column 7, so the 30th has index 6 + 29 = 35, which
// is row 6, column 1.
Cell refCell(int year, int month, int day) {
    const int firstColumn = QDate(year, month, 1).dayOfWeek();  // 1 = Monday
    const int index = firstColumn - 1 + day - 1;
    return {index / 7 + 1, index % 7 + 1};
}

}  // namespace

// The years cover the edges 1801 and 9999, the non-leap century years 1900 and 2100, and the leap
// year 2000. The count of filled cells must equal the month's length, so no cell outside the month
// is filled.
TEST(MonthGrid, EveryDayStandsUnderItsWeekdayAndNothingElseIsFilled) {
    const int years[] = {1801, 1900, 2000, 2023, 2024, 2100, 9999};
    for (int y : years) {
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(::testing::Message() << y << "-" << m);
            const MonthGrid g = buildMonthGrid(y, m, 1);
            const int days = QDate(y, m, 1).daysInMonth();
            int filled = 0;
            for (const auto& row : g.cells) {
                for (auto c : row) filled += c != 0;
            }
            EXPECT_EQ(filled, days);
            for (int d = 1; d <= days; ++d) {
                const Cell c = refCell(y, m, d);
                ASSERT_EQ(g.cells[c.row - 1][c.column - 1], d);
            }
        }
    }
}

// Each case gives the expected day and its 1-based row and column, and these are checked again
// against refCell, which is worked out from QDate alone.
TEST(MonthGrid, SelectionIsFoundAndCutToTheMonthsLastDay) {
    struct Case {
        int year, month, selected;
        int expectDay, expectRow, expectColumn;
    };
    const Case cases[] = {
        // 1 September 2024 is a Sunday: column 7 of row 1, and the 30th needs row 6.
        {2024, 9, 1, 1, 1, 7},
        {2024, 9, 30, 30, 6, 1},
        // 31 in February: the month's last day.
        {2023, 2, 31, 28, 5, 2},
        {2024, 2, 31, 29, 5, 4},
        {2024, 4, 31, 30, 5, 2},
        // December 2024 also starts on a Sunday; its 31st is in row 6.
        {2024, 12, 31, 31, 6, 2},
        {2021, 2, 15, 15, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << " sel " << c.selected);
        const MonthGrid g = buildMonthGrid(c.year, c.month, c.selected);
        EXPECT_EQ(g.selectedDay, c.expectDay);
        EXPECT_EQ(g.row, c.expectRow);
        EXPECT_EQ(g.column, c.expectColumn);
        const Cell ref = refCell(c.year, c.month, c.expectDay);
        EXPECT_EQ(ref.row, c.expectRow);
        EXPECT_EQ(ref.column, c.expectColumn);
    }
    // February 2021 starts on a Monday and fills exactly four rows.
    const MonthGrid feb = buildMonthGrid(2021, 2, 1);
    for (int r = 4; r < 6; ++r) {
        for (auto c : feb.cells[std::size_t(r)]) EXPECT_EQ(c, 0);
    }
}

// The arguments are the given date, the date to show, and today. With both of the first two at 0
// the state shows today but still returns 0. A shown date overrides the given one for display.
// result stays the given date until apply, which builds the date from the shown year, month and
// day.
TEST(CalendarState, ShowsTodayForNoDateAndReturnsWhatItWasGivenUntilApplied) {
    const std::int32_t today = refDay(2026, 12, 14);
    CalendarState none(0, 0, today);
    EXPECT_EQ(none.year(), 2026);
    EXPECT_EQ(none.month(), 12);
    EXPECT_EQ(none.day(), 14);
    EXPECT_EQ(none.result(), 0);

    const std::int32_t birthday = refDay(1980, 5, 17);
    CalendarState shownElsewhere(birthday, refDay(2001, 3, 2), today);
    EXPECT_EQ(shownElsewhere.year(), 2001);
    EXPECT_EQ(shownElsewhere.month(), 3);
    EXPECT_EQ(shownElsewhere.day(), 2);
    shownElsewhere.setMonth(7);
    EXPECT_EQ(shownElsewhere.result(), birthday);
    EXPECT_EQ(shownElsewhere.apply(), refDay(2001, 7, 2));
}

// setYear accepts 1801 to 9999, the same range as the grid test. 1800 and 10000 are refused,
// return false and leave the year at 2023.
TEST(CalendarState, MonthAndYearChangesKeepTheDayWithinTheMonth) {
    CalendarState s(refDay(2023, 1, 31), 0, 0);
    s.setMonth(2);
    EXPECT_EQ(s.day(), 28);
    EXPECT_EQ(s.apply(), refDay(2023, 2, 28));

    CalendarState leap(refDay(2024, 1, 31), 0, 0);
    leap.setMonth(2);
    EXPECT_EQ(leap.day(), 29);
    EXPECT_TRUE(leap.setYear(2023));
    EXPECT_EQ(leap.day(), 28);
    EXPECT_FALSE(leap.setYear(1800));
    EXPECT_FALSE(leap.setYear(10000));
    EXPECT_EQ(leap.year(), 2023);
}

// selectCell takes 1-based positions. A blank cell returns false and keeps the day, while a filled
// one selects its day.
TEST(CalendarState, BlankCellKeepsThePreviousSelection) {
    CalendarState s(refDay(2024, 9, 10), 0, 0);  // September 2024 starts on a Sunday
    ASSERT_EQ(s.grid().cells[0][0], 0);
    EXPECT_FALSE(s.selectCell(1, 1));
    EXPECT_EQ(s.day(), 10);
    EXPECT_TRUE(s.selectCell(6, 1));
    EXPECT_EQ(s.day(), 30);
    EXPECT_EQ(s.apply(), refDay(2024, 9, 30));
}

// timerCs is the timer period in hundredths of a second, so 1 is the 10 ms tick and 300 is the 3 s
// hold. Opacity reaches 255 on the 51st tick, while the phase is still FadingIn. The 52nd tick
// starts the hold, the next starts the fade out, 51 ticks reach 0, and one more asks to close and
// sets the period to 0, meaning no timer.
TEST(AboutFade, SplashFadesInHoldsThreeSecondsFadesOutAndCloses) {
    AboutFade f(true);
    EXPECT_EQ(f.timerCs(), 1);
    for (int i = 0; i < 51; ++i) f.tick();
    EXPECT_EQ(f.opacity(), 255);
    EXPECT_EQ(f.phase(), AboutFade::Phase::FadingIn);
    f.tick();
    EXPECT_EQ(f.phase(), AboutFade::Phase::Holding);
    EXPECT_EQ(f.timerCs(), 300);
    f.tick();
    EXPECT_EQ(f.phase(), AboutFade::Phase::FadingOut);
    EXPECT_EQ(f.timerCs(), 1);
    for (int i = 0; i < 51; ++i) f.tick();
    EXPECT_EQ(f.opacity(), 0);
    EXPECT_FALSE(f.closeRequested());
    f.tick();
    EXPECT_TRUE(f.closeRequested());
    EXPECT_EQ(f.timerCs(), 0);
}

// In menu mode, ticks change nothing and no timer is asked for until the click. On a splash, a
// click closes at once.
TEST(AboutFade, MenuWindowStaysOpaqueUntilClickedThenFadesOut) {
    AboutFade f(false);
    for (int i = 0; i < 52; ++i) f.tick();
    EXPECT_EQ(f.opacity(), 255);
    EXPECT_EQ(f.timerCs(), 0);
    f.click();
    EXPECT_EQ(f.phase(), AboutFade::Phase::FadingOut);
    EXPECT_EQ(f.timerCs(), 1);
    for (int i = 0; i < 52; ++i) f.tick();
    EXPECT_TRUE(f.closeRequested());

    AboutFade splash(true);
    for (int i = 0; i < 10; ++i) splash.tick();
    splash.click();
    EXPECT_TRUE(splash.closeRequested());
    EXPECT_EQ(splash.timerCs(), 0);
}

// Positions count from 1, and each command returns the position then selected. "new" replaced by
// "x" gives a b c x d. remove(5) drops d and selects the new last, 4. remove(2) gives a c x.
// moveUp(3) gives a x c and selects 2; moveDown(1) gives x a c and selects 2. On an empty list,
// insertAfter(0) makes the first entry.
TEST(PickList, EditingCommandsPlaceAndSelectEntries) {
    PickList l({"a", "b", "c", "d"});
    EXPECT_EQ(l.insertAfter(3, "new"), 4);
    EXPECT_EQ(l.entries(), (std::vector<std::string>{"a", "b", "c", "new", "d"}));
    EXPECT_EQ(l.replace(4, "x"), 4);
    EXPECT_EQ(l.remove(5), 4);  // the last goes: the new last is selected
    EXPECT_EQ(l.remove(2), 2);
    EXPECT_EQ(l.entries(), (std::vector<std::string>{"a", "c", "x"}));
    EXPECT_EQ(l.moveUp(3), 2);
    EXPECT_EQ(l.moveDown(1), 2);
    EXPECT_EQ(l.entries(), (std::vector<std::string>{"x", "a", "c"}));
    EXPECT_TRUE(l.changed());

    PickList empty;
    EXPECT_EQ(empty.insertAfter(0, "first"), 1);
    EXPECT_EQ(empty.entries(), std::vector<std::string>{"first"});
}

// Moving the first entry up or the last down returns the same position and does not mark the list
// changed.
TEST(PickList, MovingPastTheEndsChangesNothing) {
    PickList l({"a", "b"});
    EXPECT_EQ(l.moveUp(1), 1);
    EXPECT_EQ(l.moveDown(2), 2);
    EXPECT_FALSE(l.changed());
    EXPECT_EQ(l.entries(), (std::vector<std::string>{"a", "b"}));
}

// With no entries all five flags are off; one entry sets the first three; two entries set all
// five. Removing the only entry returns 0.
TEST(PickList, ButtonsFollowTheNumberOfEntries) {
    using B = PickList::Buttons;
    EXPECT_EQ(PickList().buttons(), (B{false, false, false, false, false}));
    EXPECT_EQ(PickList({"a"}).buttons(), (B{true, true, true, false, false}));
    EXPECT_EQ(PickList({"a", "b"}).buttons(), (B{true, true, true, true, true}));
    PickList one({"only"});
    EXPECT_EQ(one.remove(1), 0);
    EXPECT_EQ(one.buttons(), (B{false, false, false, false, false}));
}

// Cyrillic letters take two bytes each in UTF-8, yet cutting counts letters: 10 gives ten letters,
// not five. An entry of 120 letters is kept as 100.
TEST(PickList, EntriesAndPicksAreCutInCharactersNotBytes) {
    const std::string longName = "Константинопольский Александр Владимирович";  // 42 characters
    EXPECT_EQ(PickList::picked(longName, 10), "Константин");
    EXPECT_EQ(PickList::picked(longName, 24), "Константинопольский Алек");
    EXPECT_EQ(PickList::picked("Фон", 10), "Фон");
    std::string line;
    for (int i = 0; i < 120; ++i) line += "ж";
    PickList l({line});
    EXPECT_EQ(QString::fromStdString(l.at(1)).size(), 100);
}

// Trailing spaces are dropped before comparing, so "/d/3   " moves the existing entry. Case is not
// folded. With ten entries already, adding a new one drops the last, "/f/10".
TEST(FolderHistory, AppliedFolderGoesOnTopWithoutDuplicatesAndAtMostTen) {
    const std::vector<std::string> five = {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5"};
    EXPECT_EQ(pushFolder(five, "/d/3"),
              (std::vector<std::string>{"/d/3", "/d/1", "/d/2", "/d/4", "/d/5"}));
    EXPECT_EQ(pushFolder(five, "/d/3   "), pushFolder(five, "/d/3"));
    // Letter case matters: "/D/3" is another folder.
    EXPECT_EQ(pushFolder(five, "/D/3").size(), 6u);

    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back("/f/" + std::to_string(i));
    const auto eleven = pushFolder(ten, "/f/new");
    ASSERT_EQ(eleven.size(), 10u);
    EXPECT_EQ(eleven.front(), "/f/new");
    EXPECT_EQ(eleven.back(), "/f/9");
    EXPECT_EQ(pushFolder({}, "/x"), std::vector<std::string>{"/x"});
}

// Every trailing slash or backslash is removed, as in "/data//" and "C:\\". A lone "/" is kept, so
// the root does not become empty.
TEST(FolderHistory, PickedFolderLosesOnlyItsClosingSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/clinic/data/", "/home/clinic/data"},
        {"/home/clinic/data", "/home/clinic/data"},  // nothing cut from a plain folder
        {"/home/clinic/Дата", "/home/clinic/Дата"},
        {"C:\\Korvan\\DataBase\\", "C:\\Korvan\\DataBase"},
        {"C:\\", "C:"},
        {"/", "/"},
        {"/data//", "/data"},
    };
    for (const auto& [chosen, stored] : cases)
        EXPECT_EQ(folderFromPicker(chosen), stored) << chosen;
}

// statusClockText takes hundredths of a second: ((9*60 + 5)*60 + 7)*100 + 1 = 3270701 shows as
// 09:05:07, with the hundredth dropped. 8640000 is exactly 24 hours and shows 23:59:59.
TEST(StatusText, DayNameDateAndClock) {
    // Day number 0 modulo 7 is a Sunday.
    EXPECT_EQ(dayName(7 * 10000), "Воскресенье");
    const char* names[] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                           "Пятница",     "Суббота", "Воскресенье"};
    for (int d = 14; d <= 20; ++d) {
        const QDate q(2026, 12, d);
        const std::string expected = std::string(names[q.dayOfWeek() - 1]) + ", " +
                                     q.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
        EXPECT_EQ(statusDateText(refDay(2026, 12, d)), expected);
    }
    EXPECT_EQ(statusClockText(((9 * 60 + 5) * 60 + 7) * 100 + 1), "09:05:07");
    EXPECT_EQ(statusClockText(8640000), "23:59:59");
}

// ---- typed dates -------------------------------------------------------------------------

TEST(DateText, PictureOrEightDigitsWithoutPoints) {
    struct Case {
        const char* typed;
        int year, month, day;  // 0: not a date
    };
    // Accepted forms are day.month.year with a one- or two-digit day and month and a four-digit
    // year, trimmed of spaces, or exactly eight digits in ddmmyyyy order. The year must be from
    // 1801 on, and the day must exist in its month. A 0 in the case means the text must give 0.
    const Case cases[] = {
        {"15.03.1980", 1980, 3, 15},
        {"1.3.1980", 1980, 3, 1},
        {" 15.03.1980 ", 1980, 3, 15},
        {"15031980", 1980, 3, 15},
        {"01011801", 1801, 1, 1},
        {"29022000", 2000, 2, 29},
        {"31122099", 2099, 12, 31},
        // Not dates: the month's end, the year's width, the count of digits, before 1801.
        {"29021900", 0, 0, 0},
        {"31041980", 0, 0, 0},
        {"1503198", 0, 0, 0},
        {"150319800", 0, 0, 0},
        {"150380", 0, 0, 0},
        {"15.03.80", 0, 0, 0},
        {"15.13.1980", 0, 0, 0},
        {"00.03.1980", 0, 0, 0},
        {"31121800", 0, 0, 0},
        {"15.03", 0, 0, 0},
        {"15..1980", 0, 0, 0},
        {"1a031980", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dateFromText(c.typed), c.year != 0 ? refDay(c.year, c.month, c.day) : 0);
    }
    // Text of spaces only counts as a blank date; any other character does not.
    EXPECT_TRUE(isBlankDate("   "));
    EXPECT_FALSE(isBlankDate("1"));
}
