// Values no analysis stores, as a damaged stored result hands them to the norms and criteria:
// the exact arithmetic refuses what it cannot take, and nothing ends the process.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "exact_real.h"
#include "pulvek/norms.h"

namespace pulvek {
namespace {

using exact::ExactReal;
using exact::ValueError;
using exact::operator""_dec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormal = 4.9e-324;

// The values a damaged REAL field was found holding, and their neighbours.
constexpr double kExtremeReals[] = {1e308, -1e308,    DBL_MAX,   -DBL_MAX, kInf,  -kInf,  kNaN,
                                    -kNaN, kDenormal, -2.2e-310, 1e-308,   1e154, -1e154, 1e200};

TEST(FaultExactReal, CheckedConversionsRefuseWhatIsNotAFiniteReal) {
    for (const double x : {kNaN, kInf, -kInf}) {
        EXPECT_THROW(ExactReal::fromFiniteReal(x), ValueError) << x;
        EXPECT_THROW(ExactReal::fromReal(x).toFiniteReal(), ValueError) << x;
        EXPECT_THROW(ExactReal::fromReal(x).truncChecked<std::int32_t>(), ValueError) << x;
    }
    // Every finite REAL converts, the denormals and the largest too.
    for (const double x : {DBL_MAX, -DBL_MAX, kDenormal, -kDenormal, DBL_MIN, 0.0}) {
        EXPECT_NO_THROW(ExactReal::fromFiniteReal(x)) << x;
    }
    EXPECT_EQ(ExactReal::fromFiniteReal(1e308).toFiniteReal(), 1e308);
    EXPECT_EQ(ExactReal::fromFiniteReal(kDenormal).toFiniteReal(), kDenormal);

    // Whole numbers beyond the type are refused, not saturated.
    EXPECT_THROW((5000000000_dec).truncChecked<std::uint32_t>(), ValueError);
    EXPECT_THROW((-1_dec).truncChecked<std::uint32_t>(), ValueError);
    EXPECT_THROW(ExactReal::fromFiniteReal(1e308).truncChecked<std::int32_t>(), ValueError);
    EXPECT_EQ((4294967295.9_dec).truncChecked<std::uint32_t>(), 4294967295u);
    EXPECT_EQ((-2147483648.5_dec).truncChecked<std::int32_t>(), -2147483647 - 1);
}

// An exact value beyond the largest REAL: IEEE rounding gives an infinity (what killed the
// process with SIGFPE was GMP asked to convert that infinity back).
TEST(FaultExactReal, ValuesBeyondTheLargestRealRoundToInfinity) {
    const ExactReal big = ExactReal::fromFiniteReal(1e308);
    EXPECT_EQ((big * 10_dec).toReal(), kInf);
    EXPECT_EQ((-(big * big)).toReal(), -kInf);
    EXPECT_THROW((big * 10_dec).toFiniteReal(), ValueError);
    // Values that round to the largest REAL stay finite; half its last place above it (about
    // 1e292) is the limit.
    const ExactReal e308 = ExactReal::fromFiniteReal(1e308);
    EXPECT_EQ((e308 * 1.797693134862315708145_dec).toReal(), DBL_MAX);
    EXPECT_EQ((e308 * 1.7976931348623158_dec).toReal(), DBL_MAX);
    EXPECT_EQ((e308 * 1.797693134862316_dec).toReal(), kInf);
    // Fifteen digits of the largest REAL lie beyond it.
    EXPECT_THROW(ExactReal::fromFiniteReal(DBL_MAX).toFiniteReal(), ValueError);
    // Below the smallest denormal: zero, not a crash.
    const ExactReal tiny = ExactReal::fromFiniteReal(kDenormal);
    EXPECT_EQ((tiny * tiny).toReal(), 0.0);
    EXPECT_EQ((big * big).trunc<std::int32_t>(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ((-(big * big)).trunc<std::uint32_t>(), 0u);
}

NormaInputs inputs(std::int32_t testingTimeMs, double moS, double skoMs) {
    return NormaInputs{.sex = 1,
                       .ageYears = 40,
                       .testingTimeMs = testingTimeMs,
                       .moS = moS,
                       .skoMs = skoMs,
                       .standartByte = 0};
}

// Every REAL bound of a group of norms, to check that none is left infinite or NaN.
bool allFinite(const NormaGroup& n) {
    bool finite = true;
    const auto pair = [&](const Array1<double, 2>& p) {
        finite = finite && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    for (const auto* p :
         {&n.PNN50, &n.CSS, &n.CD,  &n.CSS_CD,      &n.MATO, &n.SKO,    &n.RMSSD,  &n.SDSD,
          &n.CV,    &n.AS,  &n.EX,  &n.MO,          &n.AMO,  &n.TINN,   &n.VR,     &n.IVR,
          &n.PAPR,  &n.VPR, &n.INB, &n.SCATTERHEAP, &n.TP,   &n.SO_MS2, &n.SM_MS2, &n.SD_MS2,
          &n.SO,    &n.SM,  &n.SD,  &n.SM_SD,       &n.IC,   &n.IAPNC,  &n.TM,     &n.TD}) {
        pair(*p);
    }
    for (const double g : n.GISTNORMA) finite = finite && std::isfinite(g);
    return finite && std::isfinite(n.RRMIN) && std::isfinite(n.RRMAX) && std::isfinite(n.K_30_15);
}

// The three stored values the norms read, each in turn set to what a damaged field holds:
// either no norms, or norms whose every bound is a finite REAL.
TEST(FaultNorma, DamagedInputsGiveNoNormsOrFiniteOnes) {
    const NormaInputs valid = inputs(300000, 0.8, 50);
    ASSERT_TRUE(computeNorma(valid));
    int refused = 0;
    for (const double x : kExtremeReals) {
        for (int field = 0; field < 2; ++field) {
            NormaInputs in = valid;
            (field == 0 ? in.moS : in.skoMs) = x;
            SCOPED_TRACE(std::string(field == 0 ? "KGT:MO " : "KGT:SKO ") + std::to_string(x));
            const auto n = computeNorma(in);
            if (!n) {
                ++refused;
                continue;
            }
            EXPECT_TRUE(allFinite(*n));
        }
    }
    // A duration whose count of intervals is negative has no norms (-1 ms is no interval).
    const std::pair<std::int32_t, bool> durations[] = {
        {std::numeric_limits<std::int32_t>::max(), true},
        {0, true},
        {-1, true},
        {-30000, false},
        {std::numeric_limits<std::int32_t>::min(), false}};
    for (const auto& [t, normed] : durations) {
        SCOPED_TRACE("KGT:TESTINGTIME " + std::to_string(t));
        const auto n = computeNorma(inputs(t, 0.8, 50));
        EXPECT_EQ(bool(n), normed);
        if (n) {
            EXPECT_TRUE(allFinite(*n));
        }
    }

    // Which ones are refused: what is not finite, a negative or vanishing mode whose count of
    // intervals no field holds, and a spread whose square is beyond the REALs.
    const auto none = [](double mo, double sko) { return !computeNorma(inputs(300000, mo, sko)); };
    EXPECT_TRUE(none(kNaN, 50));
    EXPECT_TRUE(none(0.8, -kInf));
    EXPECT_TRUE(none(-0.8, 50));
    EXPECT_TRUE(none(kDenormal, 50));
    EXPECT_TRUE(none(0.8, 1e200));
    EXPECT_TRUE(none(0.8, -1e308));
    EXPECT_FALSE(none(1e308, 50)) << "a huge mode leaves no interval of 50 ms apart: count 0";
    EXPECT_FALSE(none(0.8, kDenormal));
    EXPECT_FALSE(none(0.8, -50)) << "the bounds read the spread squared";
    EXPECT_GT(refused, 0);
}

// The criteria meet NaN in the middle of an analysis and grade it as no rule; extreme finite
// values grade without ending the process, the variation coefficient going to an infinity.
TEST(FaultCriteria, ExtremeIndicesAreGradedWithoutEndingTheProcess) {
    for (const double x : kExtremeReals) {
        for (const double mato : {0.8, x}) {
            const CriteriaInputs in{.matoS = mato,
                                    .skoS = x,
                                    .vrS = x,
                                    .amoPct = x,
                                    .inb = x,
                                    .es = 0,
                                    .gres = 0,
                                    .soFraction = x};
            const CriteriaScores s = scoreCriteria(in, 0.9);
            for (std::size_t k = 1; k <= 5; ++k) {
                EXPECT_GE(s.nsr[k], -2) << x;
                EXPECT_LE(s.nsr[k], 2) << x;
            }
        }
    }
    const CriteriaInputs overflow{.matoS = 1e-308, .skoS = 1e308};
    EXPECT_EQ(scoreCriteria(overflow, 0.9).cvPct, kInf);
    const CriteriaInputs underflow{.matoS = -1e308, .skoS = kDenormal};
    EXPECT_EQ(scoreCriteria(underflow, 0.9).cvPct, 0.0);
}

}  // namespace
}  // namespace pulvek
