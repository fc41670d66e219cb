/*
 * Checks computeNorma, which turns sex, age, test duration, mode, SKO and a band-convention byte
 * into a NormaGroup of norm bounds, or into a result that tests false when it refuses the inputs.
 * The expected values follow from R, the table's RR norm for the clamped age and sex: interval
 * bounds scale with R / 0.9, and counts scale with the test duration T. inputs() fills in a
 * 2-minute test with mode 0.8 s, SKO 50 ms and convention 0, so each test sets only what it
 * varies. Single cases are worked by hand, and one test recomputes the integer bounds for every
 * CSV row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

NormaInputs inputs(std::uint8_t sex, std::int32_t age, std::int32_t testingTimeMs = 120000,
                   double moS = 0.8, double skoMs = 50, std::uint8_t standart = 0) {
    return NormaInputs{.sex = sex,
                       .ageYears = age,
                       .testingTimeMs = testingTimeMs,
                       .moS = moS,
                       .skoMs = skoMs,
                       .standartByte = standart};
}

// The relative tolerance of 1e-12 covers rounding between the norm computation and the hand
// formulas, and the 1e-15 absolute term keeps an expected value of 0 from needing a zero
// tolerance.
void expectClose(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected) + 1e-15) << what;
}

// Age 20, sex 1: R = 0.88, F = 3.92; a 2-minute test with a mode of 0.8 s and SKO 50 ms.
TEST(NormaGroup, WorkedExampleAge20Male) {
    const NormaGroup n = computeNorma(inputs(1, 20)).value();

    // The bounds as published, to their two decimals.
    EXPECT_EQ(n.NN[1], 102u);
    EXPECT_EQ(n.NN[2], 153u);
    // 4500 / 88 = 51.1 and 6750 / 88 = 76.7, rounded to 51 and 77.
    EXPECT_EQ(n.CSS[1], 51.0);
    EXPECT_EQ(n.CSS[2], 77.0);
    // MATO is 0.8 and 1.2 times R / 0.9, in milliseconds: 0.8 * 0.88 / 0.9 = 0.78222 s.
    EXPECT_NEAR(n.MATO[1], 782.22, 0.005);
    EXPECT_NEAR(n.MATO[2], 1173.33, 0.005);
    EXPECT_NEAR(n.CD[1], 13.04, 0.005);
    EXPECT_NEAR(n.CD[2], 19.57, 0.005);
    EXPECT_NEAR(n.TD[1], 3.07, 0.005);
    EXPECT_NEAR(n.TD[2], 4.60, 0.005);
    // One per 30 s of test: 120000 / 30000 = 4.
    EXPECT_EQ(n.ES, 4);

    // Every other bound from its closed form, evaluated by hand in binary arithmetic.
    const double R = 0.88, F = 3.92;
    // moLo and moHi are the mode bounds in seconds, reused below for MATO, RRMIN, RRMAX, PAPR, VPR
    // and GISTNORMA; cdLo and cdHi are the CD bounds.
    const double moLo = 0.8 * R / 0.9, moHi = 1.2 * R / 0.9;
    const double cdLo = 54 / (1.2 * R * F), cdHi = 54 / (0.8 * R * F);
    EXPECT_EQ(n.NN50[1], 15u);  // 120000 / 800 * 0.1
    EXPECT_EQ(n.NN50[2], 73u);  // 73.5
    EXPECT_EQ(n.PARS[1], 0u);
    EXPECT_EQ(n.PARS[2], 4u);
    EXPECT_EQ(n.GRES, 1);
    struct Bound {
        const char* name;
        double actual, expected;
    };
    const Bound bounds[] = {
        {"PNN50", n.PNN50[1], 10},
        {"PNN50", n.PNN50[2], 49},
        {"CD", n.CD[1], cdLo},
        {"CD", n.CD[2], cdHi},
        {"CSS_CD", n.CSS_CD[1], 3.5},
        {"CSS_CD", n.CSS_CD[2], 5.5},
        {"MATO", n.MATO[1], moLo * 1000},
        {"MATO", n.MATO[2], moHi * 1000},
        {"SKO", n.SKO[1], 40},
        {"SKO", n.SKO[2], 80},
        {"RMSSD", n.RMSSD[1], 35},
        {"RMSSD", n.RMSSD[2], 65},
        {"SDSD", n.SDSD[1], 35},
        {"SDSD", n.SDSD[2], 65},
        {"CV", n.CV[1], 4.5},
        {"CV", n.CV[2], 7},
        {"AS", n.AS[1], -1},
        {"AS", n.AS[2], 1},
        {"EX", n.EX[1], -1},
        {"EX", n.EX[2], 1},
        {"MO", n.MO[1], moLo},
        {"MO", n.MO[2], moHi},
        {"AMO", n.AMO[1], 30},
        {"AMO", n.AMO[2], 50},
        {"RRMIN", n.RRMIN, moLo * 1000},
        {"RRMAX", n.RRMAX, moHi * 1000},
        {"TINN", n.TINN[1], 150},
        {"TINN", n.TINN[2], 0.4 * R / 0.9 * 1000},
        {"VR", n.VR[1], 0.15},
        {"VR", n.VR[2], 0.3},
        {"IVR", n.IVR[1], 30},
        {"IVR", n.IVR[2], 400},
        {"PAPR", n.PAPR[1], 30 / moHi},
        {"PAPR", n.PAPR[2], 50 / moLo},
        {"VPR", n.VPR[1], 1 / (moLo * 0.3)},
        {"VPR", n.VPR[2], 1 / (moHi * 0.15)},
        {"INB", n.INB[1], 50},
        {"INB", n.INB[2], 200},
        {"SCATTERHEAP", n.SCATTERHEAP[1], 0.4 * R / 0.9 * 1000 * 0.15},
        {"SCATTERHEAP", n.SCATTERHEAP[2], 0.4 * R / 0.9 * 1000 * 0.3},
        {"K_30_15", n.K_30_15, 1.42},
        {"TP", n.TP[1], 1.6},
        {"TP", n.TP[2], 6.4},
        {"SM_SD", n.SM_SD[1], 0.5},
        {"SM_SD", n.SM_SD[2], 2},
        {"TM", n.TM[1], 6.67},
        {"TM", n.TM[2], 25},
        {"TD", n.TD[1], 60 / cdHi},
        {"TD", n.TD[2], 60 / cdLo},
        {"GISTNORMA1", n.GISTNORMA[1], 0.66 * R / 0.9},
        {"GISTNORMA2", n.GISTNORMA[2], moLo},
        {"GISTNORMA3", n.GISTNORMA[3], moHi},
        {"GISTNORMA4", n.GISTNORMA[4], 1.4 * R / 0.9},
    };
    // The name labels a failure; pairs share a name, so the expected value tells the lower bound
    // from the upper.
    for (const Bound& b : bounds) expectClose(b.actual, b.expected, b.name);
}

TEST(NormaGroup, FiveMinuteTestScalesTheCounts) {
    const NormaGroup n = computeNorma(inputs(1, 20, 300000)).value();
    // 300000 / 1173.33 = 255.7 and 300000 / 782.22 = 383.5, both truncated; ES is 300000 / 30000 =
    // 10.
    EXPECT_EQ(n.NN[1], 255u);    // 300000 / 1173.33
    EXPECT_EQ(n.NN[2], 383u);    // 300000 / 782.22
    EXPECT_EQ(n.NN50[1], 37u);   // 37.5
    EXPECT_EQ(n.NN50[2], 183u);  // 183.75
    EXPECT_EQ(n.ES, 10);
}

// The spectral bounds of the two band conventions; any value but 0 is the second one.
TEST(NormaGroup, BandConventions) {
    struct Case {
        std::uint8_t standart;
        double a, b, c, d, e, f;
        double so[2], sm[2], sd[2], ic[2], iapnc[2];
    };
    const Case cases[] = {
        {0, 0.15, 0.25, 0.15, 0.45, 0.15, 0.35, {15, 25}, {15, 45}, {15, 35}, {1, 2}, {0.5, 2}},
        {1, 0.25, 0.5, 0.22, 0.46, 0.22, 0.34, {25, 50}, {22, 46}, {22, 34}, {1.5, 2}, {1, 2}},
        {200, 0.25, 0.5, 0.22, 0.46, 0.22, 0.34, {25, 50}, {22, 46}, {22, 34}, {1.5, 2}, {1, 2}},
    };
    const double sko = 50;  // ms; SKO^2 = 2500 ms^2
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.standart));
        const NormaGroup n = computeNorma(inputs(2, 40, 120000, 0.8, sko, c.standart)).value();
        // The ms^2 bounds are fractions of the variance SKO^2, and SO, SM and SD are those
        // fractions as percentages: with convention 0, the fraction 0.15 gives 375 ms^2 and 15.
        expectClose(n.SO_MS2[1], 2500 * c.a, "SO_MS2");
        expectClose(n.SO_MS2[2], 2500 * c.b, "SO_MS2");
        expectClose(n.SM_MS2[1], 2500 * c.c, "SM_MS2");
        expectClose(n.SM_MS2[2], 2500 * c.d, "SM_MS2");
        expectClose(n.SD_MS2[1], 2500 * c.e, "SD_MS2");
        expectClose(n.SD_MS2[2], 2500 * c.f, "SD_MS2");
        EXPECT_EQ(n.SO[1], c.so[0]);
        EXPECT_EQ(n.SO[2], c.so[1]);
        EXPECT_EQ(n.SM[1], c.sm[0]);
        EXPECT_EQ(n.SM[2], c.sm[1]);
        EXPECT_EQ(n.SD[1], c.sd[0]);
        EXPECT_EQ(n.SD[2], c.sd[1]);
        EXPECT_EQ(n.IC[1], c.ic[0]);
        EXPECT_EQ(n.IC[2], c.ic[1]);
        EXPECT_EQ(n.IAPNC[1], c.iapnc[0]);
        EXPECT_EQ(n.IAPNC[2], c.iapnc[1]);
    }
}

TEST(NormaGroup, AgeAndSexOutsideTheTableAreClamped) {
    // The last check proves that sex changes the result at age 20, so these equalities cannot pass
    // merely because sex is ignored.
    EXPECT_EQ(computeNorma(inputs(1, 80)), computeNorma(inputs(1, 75)));
    EXPECT_EQ(computeNorma(inputs(2, 80)), computeNorma(inputs(2, 75)));
    EXPECT_EQ(computeNorma(inputs(1, -3)), computeNorma(inputs(1, 0)));
    EXPECT_EQ(computeNorma(inputs(0, 20)), computeNorma(inputs(1, 20)));
    EXPECT_EQ(computeNorma(inputs(3, 20)), computeNorma(inputs(1, 20)));
    EXPECT_NE(computeNorma(inputs(2, 20)), computeNorma(inputs(1, 20)));
}

// A norm that is mathematically a round number must be that number: age 12, sex 2 has
// R = 0.75, so the upper norm of the mean interval is exactly 1000 ms (binary arithmetic
// gives 999.9999999999999 and would put a mean interval of 1000 ms outside its norm).
TEST(NormaGroup, BoundsAreExactDecimals) {
    const NormaGroup n = computeNorma(inputs(2, 12)).value();
    // 1.2 * 0.75 / 0.9 = 1 s exactly, and PAPR's lower bound, 30 / moHi, is then 30.
    EXPECT_EQ(n.MATO[2], 1000.0);
    EXPECT_EQ(n.RRMAX, 1000.0);
    EXPECT_EQ(n.MO[2], 1.0);
    EXPECT_EQ(n.GISTNORMA[3], 1.0);
    EXPECT_EQ(n.PAPR[1], 30.0);
    EXPECT_EQ(n.NN[1], 120u);  // 120000 / 1000
    EXPECT_EQ(n.NN[2], 180u);  // 120000 / 666.67
    const NormaGroup five = computeNorma(inputs(2, 12, 300000)).value();
    // 300000 / 1000 = 300 and 300000 / 666.67 = 450.
    EXPECT_EQ(five.NN[1], 300u);
    EXPECT_EQ(five.NN[2], 450u);
}

// "0.8" is 80 hundredths, "0.46" is 46.
std::int64_t hundredths(const std::string& text) {
    // Without a dot, npos makes substr take the whole text and leaves the fraction empty.
    const std::size_t dot = text.find('.');
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // This pads with zeros or cuts to two digits: "0.8" gives "80", and "0.465" would give "46".
    fraction.resize(2, '0');
    return std::stoll(text.substr(0, dot)) * 100 + std::stoll(fraction);
}

// The integer bounds of every table entry against integer arithmetic on the published
// hundredths r of R: NN = 90 T / (1200 r) and 90 T / (800 r), truncated; CSS = 4500 / r and
// 6750 / r, rounded half up.
TEST(NormaGroup, IntegerBoundsOfEveryTableEntry) {
    std::ifstream in(KORVAN_SOURCE_DIR "/pulvek/norms/tests/norm_tables.csv");
    std::string line;
    std::getline(in, line);  // header
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string age, rr[3];
        std::getline(fields, age, ',');
        std::getline(fields, rr[1], ',');
        std::getline(fields, rr[2], ',');
        ++rows;
        for (std::uint8_t sex : {1, 2}) {
            const std::int64_t r = hundredths(rr[sex]);
            for (std::int64_t T : {120000, 300000}) {
                SCOPED_TRACE("age " + age + " sex " + std::to_string(sex) + " R " + rr[sex] +
                             " T " + std::to_string(T));
                const NormaGroup n =
                    computeNorma(inputs(sex, std::stoi(age), std::int32_t(T))).value();
                // An interval bound of 1200 r / 90 ms gives NN = T / (1200 r / 90); for r = 88 and
                // T = 120000, 10800000 / 105600 = 102.
                EXPECT_EQ(n.NN[1], std::uint32_t(90 * T / (1200 * r)));
                EXPECT_EQ(n.NN[2], std::uint32_t(90 * T / (800 * r)));
                // Adding r before halving rounds half up: for r = 88, (9000 + 88) / 176 = 51.
                const std::int64_t cssLow = (2 * 4500 + r) / (2 * r);  // rounded half up
                const std::int64_t cssHigh = (2 * 6750 + r) / (2 * r);
                EXPECT_EQ(n.CSS[1], double(cssLow));
                EXPECT_EQ(n.CSS[2], double(cssHigh));
                // This is 4 for the 2-minute test and 10 for the 5-minute one.
                EXPECT_EQ(n.ES, T / 30000);
            }
        }
    }
    // Confirms that the loop read all 76 table rows, so an empty or missing file cannot pass by
    // checking nothing.
    EXPECT_EQ(rows, 76);
}

TEST(NormaGroup, PNN50CountFromTheMode) {
    struct Case {
        const char* what;
        std::int32_t testingTimeMs;
        double moS;
        std::uint32_t lo, hi;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The lower bound is a tenth of the count from the mode and the upper bound is 0.49 of it:
    // 120000 / 700 = 171.4, giving 17 and 84.
    const Case cases[] = {
        // 120000 / 700 * 0.49 = 84 exactly; binary arithmetic gives 83.99999999999999.
        {"mode 0.7 s", 120000, 0.7, 17, 84},
        {"mode 0.7 s computed as 0.3 + 8 * 0.05", 120000, 0.3 + 8 * 0.05, 17, 84},
        {"300000 / 980 * 0.49 = 150", 300000, 0.98, 30, 150},
        // No result loaded: no mode, no bound (the quotient would be infinite).
        {"mode 0", 120000, 0.0, 0, 0},
        {"mode 0 and no test", 0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        const NormaGroup n = computeNorma(inputs(1, 20, c.testingTimeMs, c.moS)).value();
        EXPECT_EQ(n.NN50[1], c.lo) << c.what;
        EXPECT_EQ(n.NN50[2], c.hi) << c.what;
    }
    // A mode no analysis stores (a damaged result) gives no norms at all, not a count made up
    // from it.
    for (const double moS : {nan, inf, -inf, -0.8, 4.9e-324}) {
        // The result tests false when computeNorma refuses. The smallest denormal, 4.9e-324, is
        // refused just like the non-finite and negative modes.
        EXPECT_FALSE(computeNorma(inputs(1, 20, 120000, moS))) << moS;
    }
}

}  // namespace
}  // namespace pulvek
