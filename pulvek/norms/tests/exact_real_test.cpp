#include "exact_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pulvek::exact {
namespace {

// A REAL stands for its value to 15 significant digits: binary noise below that is dropped,
// and what remains is exactly the decimal.
TEST(ExactRealFromReal, TakesTheDecimalValueOfFifteenDigits) {
    struct Case {
        double real;
        const char* decimal;
    };
    const Case cases[] = {
        {0.7 - 0.4, "0.3"},  // 0.29999999999999993 in binary
        {1.1 - 0.8, "0.3"},  // 0.30000000000000004
        {0.1 + 0.2, "0.3"},
        {0.3 + 8 * 0.05, "0.7"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5e-7, "-0.00000025"},
        {123456789012345678.0, "123456789012346000"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ExactReal::fromReal(c.real) == ExactReal::decimal(c.decimal)) << c.decimal;
    }
    EXPECT_FALSE(ExactReal::fromReal(0.30000000000001) == 0.3_dec);
}

// The nearest double, not the truncated one: 2/3 lies nearer the double above it.
TEST(ExactRealToReal, RoundsOnceToTheNearestDoubleTiesToEven) {
    EXPECT_EQ((2_dec / 3_dec).toReal(), 2.0 / 3.0);
    EXPECT_EQ((-(2_dec / 3_dec)).toReal(), -2.0 / 3.0);
    EXPECT_EQ((1_dec / 3_dec).toReal(), 1.0 / 3.0);
    EXPECT_EQ((0.1_dec).toReal(), 0.1);
    EXPECT_EQ((54_dec / 4.13952_dec).toReal(), 54.0 / 4.13952);
    // 2^53 + 1 and 2^53 + 3 lie halfway between doubles.
    EXPECT_EQ(ExactReal::integer(9007199254740993).toReal(), 9007199254740992.0);
    EXPECT_EQ(ExactReal::integer(9007199254740995).toReal(), 9007199254740996.0);
}

TEST(ExactRealRound, HalvesGoAwayFromZero) {
    struct Case {
        ExactReal x;
        double rounded;
    };
    const Case cases[] = {
        {45_dec / 0.72_dec, 63},  // 62.5
        {-(45_dec / 0.72_dec), -63},
        {62.4999999_dec, 62},
        {0.5_dec, 1},
        {-0.5_dec, -1},
        {0.4_dec, 0},
        {76.7_dec, 77},
        {ExactReal::fromReal(2.5), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.x.roundHalfAway().toReal(), c.rounded);
    EXPECT_EQ(ExactReal::fromReal(-2.5).roundHalfAway().toReal(), -3.0);
}

TEST(ExactRealTrunc, TowardZeroSaturatingWithNaNAsZero) {
    EXPECT_EQ((420_dec / 5_dec).trunc<std::uint32_t>(), 84u);
    EXPECT_EQ((83.9999999_dec).trunc<std::uint32_t>(), 83u);
    EXPECT_EQ((-3.7_dec).trunc<std::int32_t>(), -3);
    EXPECT_EQ((-3.7_dec).trunc<std::uint32_t>(), 0u);
    EXPECT_EQ((5000000000_dec).trunc<std::uint32_t>(), std::numeric_limits<std::uint32_t>::max());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ExactReal::fromReal(nan).trunc<std::uint32_t>(), 0u);
    EXPECT_EQ(ExactReal::fromReal(inf).trunc<std::int32_t>(),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ((1_dec / 0_dec).trunc<std::uint32_t>(), std::numeric_limits<std::uint32_t>::max());
}

TEST(ExactRealInexact, NaNAndInfinityFollowIeeeRules) {
    const ExactReal nan = ExactReal::fromReal(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(nan.isExact());
    EXPECT_FALSE(nan < 1_dec);
    EXPECT_FALSE(nan >= 1_dec);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(std::isnan((nan * 0_dec).toReal()));

    const ExactReal quotient = 1_dec / 0_dec;
    EXPECT_FALSE(quotient.isExact());
    EXPECT_EQ(quotient.toReal(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(quotient > ExactReal::fromReal(1e300));
    EXPECT_TRUE(std::isnan((0_dec / 0_dec).toReal()));
}

}  // namespace
}  // namespace pulvek::exact
