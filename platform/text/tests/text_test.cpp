/*
 * Exercises the text helpers: Windows-1251 conversion in both directions, with '?' for what cannot
 * be converted; UTF-8 validation and decoding one character at a time; counting and cutting by
 * characters; trimming blanks; upper-case folding of Latin and Cyrillic letters; and sort keys
 * with their prefix ranges. Every test calls free functions directly and shares no state with the
 * others, so they can run in any order. The sort-key tests compare keys as plain std::string
 * values, so the order they check is byte order.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::text;

// Windows-1251 byte values from the code page chart.
TEST(Cp1251, ConvertsRussianBothWays) {
    // The two strings must hold the same text, one as UTF-8 and one as Windows-1251, so that a
    // single pair checks both directions.
    const std::string utf8 = "Привет, Ёж ё №5";
    // The literal is split before "5" because 5 is a hex digit and would otherwise be read as part
    // of the preceding \x escape.
    const std::string cp =
        "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB8 \xB9"
        "5";
    EXPECT_EQ(toCp1251(utf8), cp);
    EXPECT_EQ(fromCp1251(cp), utf8);
}

TEST(Cp1251, ReplacesWhatCannotBeConverted) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp1251;
    } cases[] = {
        {"character outside the code page", "a\u4E2Db", "a?b"},
        {"truncated sequence at the end", "ab\xD0", "ab?"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"two characters outside", "\u4E2D\u6587!",
         "?"
         "?!"},
    };
    // An unconvertible character or malformed sequence becomes exactly one '?', so the text keeps
    // one position per input character; the case name is streamed into the failure message to
    // identify the failing case.
    for (const Case& c : cases) EXPECT_EQ(toCp1251(c.utf8), c.cp1251) << c.name;
    EXPECT_EQ(fromCp1251("a\x98z"), "a\xEF\xBF\xBDz");  // the one unassigned byte
}

// fromUtf8OrCp1251 returns valid UTF-8 unchanged and converts anything else from Windows-1251, so
// isValidUtf8 must reject surrogates and overlong forms.
TEST(Cp1251, RequestFilesAreUtf8WhenValidElseCp1251) {
    EXPECT_EQ(fromUtf8OrCp1251("Тема"), "Тема");
    EXPECT_EQ(fromUtf8OrCp1251("\xD2\xE5\xEC\xE0"), "Тема");
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong '/'
    EXPECT_TRUE(isValidUtf8("Ёё \xF0\x9F\x98\x80"));
}

// Counts are in characters, not bytes: each Cyrillic letter here takes two bytes, so
// leftChars(..., 3) returns six bytes. A count beyond the length returns the whole text, and clip
// drops only trailing blanks.
TEST(Characters, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(charCount("Иванов"), 6u);
    EXPECT_EQ(leftChars("Иванов", 3), "Ива");
    EXPECT_EQ(leftChars("ab", 10), "ab");
    EXPECT_EQ(clip("Рег  "), "Рег");
    EXPECT_EQ(clip(" a b "), " a b");
    EXPECT_TRUE(isBlank("   "));
}

// Malformed bytes are characters of their own, so a reader steps over them one at a time.
TEST(Characters, DecodesOneUtf8CharacterAndEncodesItBack) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t cp;
        std::size_t len;
    };
    const Case cases[] = {
        {"ASCII", "A", 'A', 1},
        {"Cyrillic", "Ж", 0x0416, 2},
        {"three bytes", "\xE2\x84\x96", 0x2116, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"overlong", "\xC0\xAF", -1, 1},
        {"surrogate", "\xED\xA0\x80", -1, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", -1, 1},
        {"cut short", "\xD0", -1, 1},
        {"lone continuation", "\x80", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // decodeUtf8 returns the code point at the offset and its byte length; every malformed
        // case gives cp -1 and len 1.
        const Utf8Char d = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(d.cp, c.cp);
        EXPECT_EQ(d.len, c.len);
        // Only characters that decoded are encoded again, so appendUtf8 must reproduce exactly the
        // original bytes.
        if (d.cp >= 0) {
            std::string back;
            appendUtf8(back, d.cp);
            EXPECT_EQ(back, c.bytes);
        }
    }
}

// Only spaces and tabs are trimmed, and only at the ends: inner tabs stay, and text made only of
// blanks becomes empty.
TEST(Characters, TrimsBlanksAndTabsAtBothEndsOnly) {
    EXPECT_EQ(trimBlanks(" \tРег a \t "), "Рег a");
    EXPECT_EQ(trimBlanks("a\t\tb"), "a\t\tb");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks("\na\r"), "\na\r");  // line ends are the readers' business
}

// ё folds to Ё, but equalsNoCase still tells Е from Ё, so the two spellings of one surname compare
// unequal.
TEST(Fold, FoldsLatinAndCyrillicOnly) {
    EXPECT_EQ(foldUpper("иванов ёж Abc-1 ґ"), "ИВАНОВ ЁЖ ABC-1 Ґ");
    EXPECT_TRUE(equalsNoCase("ИВАНОВ", "Иванов"));
    EXPECT_FALSE(equalsNoCase("Семенов", "Семёнов"));
    EXPECT_EQ(foldUpper("Straße"), "STRAßE");  // other letters stay
}

// Comparing keys byte by byte must give the alphabet order, with Ё between Е and Ж. Raw UTF-8
// would not give that order, because U+0401 Ё comes before U+0410 А.
TEST(SortKey, GivesTheRussianAlphabeticalOrder) {
    // The expected order is the alphabet: А Б ... Е Ё Ж ... Я; case is ignored.
    std::vector<std::string> names = {"Яковлев",   "жуков",  "Ёлкин", "Егоров", "абрамов",
                                      "Эйдельман", "ЕЛЬЦОВ", "Юдин",  "Шилов",  "Щукин"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return sortKey(a) < sortKey(b); });
    const std::vector<std::string> expected = {"абрамов", "Егоров", "ЕЛЬЦОВ", "Ёлкин",
                                               "жуков",   "Шилов",  "Щукин",  "Эйдельман",
                                               "Юдин",    "Яковлев"};
    EXPECT_EQ(names, expected);
}

// A trailing blank is ignored, but a leading one changes the key.
TEST(SortKey, IgnoresCaseAndTrailingBlanksButNotOtherDifferences) {
    EXPECT_EQ(sortKey("ИВАНОВ"), sortKey("Иванов  "));
    EXPECT_EQ(sortKey("ёлкин"), sortKey("ЁЛКИН"));
    EXPECT_NE(sortKey("Семенов"), sortKey("Семёнов"));
    EXPECT_NE(sortKey(" Иванов"), sortKey("Иванов"));
    EXPECT_LT(sortKey("Zeta"), sortKey("Альфа"));  // Latin before Cyrillic
}

// prefixUpperBound gives an exclusive upper end, so a key lies in [lo, hi) exactly when its text
// starts with the prefix, case ignored. "И" alone falls below lo, and a character outside both
// alphabets after the prefix still stays inside.
TEST(SortKey, PrefixRangesHoldExactlyTheTextsStartingWithThePrefix) {
    const std::string lo = sortKey("ив");
    const std::string hi = prefixUpperBound(lo);
    struct Case {
        const char* text;
        bool inside;
    } cases[] = {{"Иванов", true}, {"ИВ", true},         {"ивЯ", true}, {"Ив\u4E2D", true},
                 {"Ия", false},    {"Ибрагимов", false}, {"И", false},  {"Ё", false}};
    for (const Case& c : cases) {
        const std::string k = sortKey(c.text);
        EXPECT_EQ(k >= lo && k < hi, c.inside) << c.text;
    }
}
