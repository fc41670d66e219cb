/*
 * Tests the three number formatters. formatNumber takes a width, a decimal count and a grouping
 * flag; it right-aligns, rounds halves away from zero on the exact binary value, and never cuts a
 * value wider than its width. formatInteger pads the same way and groups thousands only on
 * request. formatPlain writes norm bounds with at most four decimals and no trailing zeros. All
 * formatters that take a double turn NaN and infinities into "-", and a result that rounds to zero
 * carries no minus.
 */
#include "exam/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace exam {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Expected texts worked by hand from the exact binary value of each REAL (1.235 is stored a
// little above the half, 2.675 and 1.005 a little below it; 0.125 and 2.5 are exact halves).
TEST(NumberFormat, FixedFormatsRoundHalvesAwayFromZeroAndPadOnTheLeft) {
    // Two-element braces such as {7, 2} leave grouped at its default, which the expected texts
    // show is ungrouped.
    struct Case {
        double value;
        NumberFormat format;
        const char* expected;
    };
    const Case cases[] = {
        {1234.5, {9, 2, false}, "  1234.50"},
        {1234.5, {9, 2, true}, " 1,234.50"},
        {999.999, {8, 2, true}, "1,000.00"},
        {1234567.891, {5, 2, true}, "1,234,567.89"},  // wider than its format: kept whole
        {1.235, {7, 2}, "   1.24"},
        {-1.235, {7, 2}, "  -1.24"},
        {2.675, {5, 2}, " 2.67"},
        {1.005, {5, 2}, " 1.00"},
        {0.125, {5, 2}, " 0.13"},
        {-0.125, {5, 2}, "-0.13"},
        {2.5, {4, 0}, "   3"},
        {-2.5, {4, 0}, "  -3"},
        {-0.004, {7, 2}, "   0.00"},  // no minus before a zero
        {0.5, {3, 0}, "  1"},
        {-12345.678, {10, 2, true}, "-12,345.68"},
        {kNaN, {5, 2}, "    -"},
        {kInf, {10, 2}, "         -"},
        {-kInf, {0, 2}, "-"},
    };
    for (const auto& c : cases) {
        // The message spells the format as width.decimals plus "g" when grouped, so a failing case
        // names its format.
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected)
            << c.value << " in " << c.format.width << "." << c.format.decimals
            << (c.format.grouped ? "g" : "");
    }
}

// The width is only a minimum: 1234567 needs nine characters and is kept whole at width 3.
TEST(NumberFormat, IntegersGroupOnlyWhenAsked) {
    EXPECT_EQ(formatInteger(1200, 5, true), "1,200");
    EXPECT_EQ(formatInteger(1200, 5), " 1200");
    EXPECT_EQ(formatInteger(1234567, 3, true), "1,234,567");
    EXPECT_EQ(formatInteger(-1234, 6, true), "-1,234");
    EXPECT_EQ(formatInteger(-5, 3), " -5");
    EXPECT_EQ(formatInteger(0, 3, true), "  0");
    // The most negative int64 has no positive counterpart, so this case checks that its digits
    // come out right with no padding.
    EXPECT_EQ(formatInteger(std::numeric_limits<std::int64_t>::min(), 0), "-9223372036854775808");
}

// 711.11111111 keeps four decimals ("711.1111"), 0.30000000000000004 drops its float noise, and
// ±0.00001 rounds to a bare "0" with no minus.
TEST(NumberFormat, PlainTextOfNormBounds) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {40, "40"},
        {0, "0"},
        {-1, "-1"},
        {4.5, "4.5"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {162.59, "162.59"},
        {711.11111111, "711.1111"},
        {1066.666666667, "1066.6667"},
        {0.30000000000000004, "0.3"},
        {0.00001, "0"},
        {-0.00001, "0"},
        {1e20, "100000000000000000000"},
        {kNaN, "-"},
        {kInf, "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPlain(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace exam
