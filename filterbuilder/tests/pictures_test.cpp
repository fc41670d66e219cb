/*
 * These tests cover parsing picture strings into a kind, a number and a separator. They also cover
 * reading and writing dates as day numbers and times as clock values, and converting text between
 * two pictures of one kind. Hand-computed constants serve as the expected values, so one mistake
 * in the calendar arithmetic shows up in both reading and writing.
 */
#include "filterbuilder/pictures.h"

#include <gtest/gtest.h>

using namespace filterbuilder;

namespace {

// Day numbers counted by hand from "1 January 2000 is day 72,687": 2024-01-01 lies 24 years
// with 6 leap days later (72,687 + 8,766 = 81,453); 5 March 2024 is 31 + 29 + 4 days on.
constexpr std::int32_t k20240101 = 81453;
// This is 81453 + 31 (January) + 29 (leap February) + 4 = 81517.
constexpr std::int32_t k20240305 = 81517;
// One day before k20240101.
constexpr std::int32_t k20231231 = 81452;
// 73*365 + 19 = 26664 days, and 81517 - 26664 = 54853.
constexpr std::int32_t k19510305 = 54853;  // 2024-03-05 less 73 years with 19 leap days

// Clock values: hundredths of a second since midnight plus one.
constexpr std::int32_t k104200 = (10 * 3600 + 42 * 60) * 100 + 1;
// 10:42:17 is 38537 seconds, so the clock value is 3853701.
constexpr std::int32_t k104217 = (10 * 3600 + 42 * 60 + 17) * 100 + 1;
// 86399 seconds gives 8639901, the last clock value of a day.
constexpr std::int32_t k235959 = (23 * 3600 + 59 * 60 + 59) * 100 + 1;

// A failed parse is recorded as a test failure, but a default Picture is returned so the test
// keeps running.
Picture pic(const char* text) {
    const auto p = parsePicture(text);
    EXPECT_TRUE(p.has_value()) << text;
    return p.value_or(Picture{});
}

}  // namespace

// The '@' is optional, surrounding spaces are trimmed, the letter case of the kind is ignored and
// a leading zero in the number is accepted. A trailing '_' means a space separator, a trailing 'B'
// is accepted, and a missing separator takes the picture's default ('.' for @d6 and d17, '/' for
// @d10, ':' for times).
TEST(Pictures, ParseKindNumberAndSeparator) {
    struct Case {
        const char* text;
        Picture::Kind kind;
        int number;
        char separator;
    } cases[] = {
        {"@d6.", Picture::Kind::Date, 6, '.'},    {"d17", Picture::Kind::Date, 17, '.'},
        {" @D10 ", Picture::Kind::Date, 10, '/'}, {"@d6_", Picture::Kind::Date, 6, ' '},
        {"@d6.B", Picture::Kind::Date, 6, '.'},   {"@d2-", Picture::Kind::Date, 2, '-'},
        {"@t04", Picture::Kind::Time, 4, ':'},    {"t4", Picture::Kind::Time, 4, ':'},
        {"@T1.", Picture::Kind::Time, 1, '.'},
    };
    for (const Case& c : cases) {
        const auto p = parsePicture(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->kind, c.kind) << c.text;
        EXPECT_EQ(p->number, c.number) << c.text;
        EXPECT_EQ(p->separator, c.separator) << c.text;
    }
    // These are refused: numbers such as @d3, @d18, @t3 and @t6, other kinds (@s, @n), a missing
    // number and an unknown trailing character.
    for (const char* bad : {"", "@", "@s20", "@n1", "@d3", "@d18", "@t3", "@t6", "@d6x", "@d"}) {
        EXPECT_FALSE(parsePicture(bad)) << bad;
    }
}

// Any separator is read and single-digit day or month fields are accepted. The picture fixes the
// field order: @d2 is month-first, @d10 and @d12 are year-first and @d11 is yymmdd. With @d5, "24"
// reads as 2024 and "51" as 1951. 29.02.2024 is k20240305 - 5 because 1 to 4 March lie between
// them.
TEST(Pictures, ReadDatesInTheirPicture) {
    struct Case {
        const char* text;
        const char* picture;
        std::int32_t day;
    } cases[] = {
        {"05.03.2024", "@d6.", k20240305},     {"5.3.2024", "@d6.", k20240305},
        {"05/03/2024", "@d6.", k20240305},  // any separator reads
        {"03/05/2024", "@d2", k20240305},      {"2024/03/05", "@d10", k20240305},
        {"20240305", "@d12", k20240305},       {"240305", "@d11", k20240305},
        {"05/03/24", "@d5", k20240305},        {"05/03/51", "@d5", k19510305},
        {"31.12.2023", "d17", k20231231},      {" 01.01.2024 ", "@d6.", k20240101},
        {"29.02.2024", "@d6.", k20240305 - 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readDate(c.text, pic(c.picture)), c.day) << c.text << " " << c.picture;
    }
    // Impossible days, a non-leap 29 February, month 13, day 0, a two-digit year in @d6., the
    // wrong field order, a doubled separator, trailing text and empty input all yield no value.
    for (const char* bad :
         {"31.02.2024", "29.02.2023", "05.13.2024", "00.03.2024", "5.3.24", "2024-03-05",
          "05..03.2024", "05.03.2024x", "", "x' OR 1=1", "05.03."}) {
        EXPECT_FALSE(readDate(bad, pic("@d6."))) << bad;
    }
    // Seven digits cannot fill the eight-digit @d12 layout.
    EXPECT_FALSE(readDate("2024035", pic("@d12")));
    EXPECT_FALSE(readDate("10:42", pic("@t1"))) << "a time picture reads no date";
}

// Each field is zero-padded to two digits and joined by the picture's separator. @d1 writes
// mm/dd/yy and @d9_ writes yy mm dd with spaces.
TEST(Pictures, WriteDatesWithTwoDigitFields) {
    struct Case {
        const char* picture;
        const char* text;
    } cases[] = {
        {"@d10", "2024/03/05"}, {"@d6.", "05.03.2024"}, {"@d2", "03/05/2024"},
        {"@d6-", "05-03-2024"}, {"@d1", "03/05/24"},    {"@d12", "20240305"},
        {"@d17", "05.03.2024"}, {"@d9_", "24 03 05"},
    };
    for (const Case& c : cases) EXPECT_EQ(writeDate(k20240305, pic(c.picture)), c.text);
    EXPECT_EQ(writeDate(0, pic("@d6.")), "") << "no date";
}

// Midnight reads as 1, not 0. @t1 takes hh:mm with any separator, so "10:42:17" and the
// unseparated "1042" are refused there, while @t2 and @t5 read digits only. 24:00, 10:60 and
// one-digit minutes are rejected.
TEST(Pictures, ReadAndWriteTimes) {
    EXPECT_EQ(readTime("10:42", pic("@t1")), k104200);
    EXPECT_EQ(readTime("10.42", pic("@t1")), k104200);
    EXPECT_EQ(readTime("1042", pic("@t2")), k104200);
    EXPECT_EQ(readTime("10:42:17", pic("@t4")), k104217);
    EXPECT_EQ(readTime("104217", pic("@t5")), k104217);
    EXPECT_EQ(readTime("23:59:59", pic("@t8")), k235959);
    EXPECT_EQ(readTime("0:00", pic("@t1")), 1);
    for (const char* bad : {"24:00", "10:60", "10:4", "10:42:17", "1042", "", "ab:cd"}) {
        EXPECT_FALSE(readTime(bad, pic("@t1"))) << bad;
    }
    // Writing keeps or drops the seconds as the picture says: @t1 cuts 10:42:17 to "10:42", and
    // clock value 1 writes as 00:00:00.
    EXPECT_EQ(writeTime(k104217, pic("@t04")), "10:42:17");
    EXPECT_EQ(writeTime(k104217, pic("@t1")), "10:42");
    EXPECT_EQ(writeTime(k104217, pic("@t5")), "104217");
    EXPECT_EQ(writeTime(1, pic("@t4")), "00:00:00");
}

// convert reads with the first picture and writes with the second. It returns no value when the
// kinds differ or the input does not read, as with day 32.
TEST(Pictures, ConvertBetweenPicturesOfOneKind) {
    EXPECT_EQ(convert("5.3.2024", pic("@d6."), pic("@d10")), "2024/03/05");
    EXPECT_EQ(convert("10:42", pic("@t1"), pic("@t04")), "10:42:00");
    EXPECT_FALSE(convert("05.03.2024", pic("@d6."), pic("@t4")));
    EXPECT_FALSE(convert("32.03.2024", pic("@d6."), pic("@d10")));
}
