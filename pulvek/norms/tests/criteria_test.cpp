#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

// Every criterion scores 0 on these indices against a norm of R = 0.9 (mean interval 1.0 s):
// MATO 0.9 s, VR 0.2 s, AMO 40 %, INB 100, CV 5 %, SO 0.2.
CriteriaInputs neutral() {
    return CriteriaInputs{.matoS = 0.9,
                          .skoS = 0.045,
                          .vrS = 0.2,
                          .amoPct = 40,
                          .inb = 100,
                          .es = 0,
                          .gres = 0,
                          .soFraction = 0.2};
}

TEST(Criteria, NeutralIndicesScoreZero) {
    const CriteriaScores s = scoreCriteria(neutral(), 0.9);
    for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(s.nsr[k], 0) << "criterion " << k;
    EXPECT_NEAR(s.cvPct, 5.0, 1e-12);
}

struct Case {
    const char* what;
    double normaRR;
    std::function<void(CriteriaInputs&)> set;
    std::size_t criterion;
    std::int32_t score;
};

void runCases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        CriteriaInputs in = neutral();
        c->set(in);
        EXPECT_EQ(scoreCriteria(in, c->normaRR).nsr[c->criterion], c->score) << c->what;
    }
}

// Rows marked "binary" are decided wrongly by binary arithmetic: the value stands exactly on
// a decimal boundary that binary products place a rounding error away.
TEST(Criteria, MeanIntervalAgainstTheNorm) {
    const Case cases[] = {
        {"R 0.9, MATO 0.6", 0.9, [](auto& in) { in.matoS = 0.6; }, 1, 2},
        {"R 0.9, MATO 0.7", 0.9, [](auto& in) { in.matoS = 0.7; }, 1, 1},
        {"R 0.9, MATO 0.9", 0.9, [](auto& in) { in.matoS = 0.9; }, 1, 0},
        {"R 0.9, MATO 1.0 = norm", 0.9, [](auto& in) { in.matoS = 1.0; }, 1, -1},
        {"R 0.9, MATO 1.1", 0.9, [](auto& in) { in.matoS = 1.1; }, 1, -1},
        {"R 0.9, MATO 1.3", 0.9, [](auto& in) { in.matoS = 1.3; }, 1, -2},
        {"R 0.72, MATO 0.97 is long but under 1 s", 0.72, [](auto& in) { in.matoS = 0.97; }, 1, 0},
        {"R 0.72, MATO 1.0", 0.72, [](auto& in) { in.matoS = 1.0; }, 1, -2},
        {"R 0.72, MATO 0.528 = 0.66 R / 0.9", 0.72, [](auto& in) { in.matoS = 0.528; }, 1, 2},
        {"R 0.72, MATO just above 0.528", 0.72, [](auto& in) { in.matoS = 0.52800000000001; }, 1,
         1},
        {"binary: R 0.72, MATO 0.64 = 0.8 R / 0.9", 0.72, [](auto& in) { in.matoS = 0.64; }, 1, 1},
        {"binary: R 0.75, MATO 0.55 = 0.66 R / 0.9", 0.75, [](auto& in) { in.matoS = 0.55; }, 1, 2},
        {"R 0.75, MATO 1.0 = 1.2 R / 0.9", 0.75, [](auto& in) { in.matoS = 1.0; }, 1, -2},
        {"R 0.75, MATO just under 1 s", 0.75, [](auto& in) { in.matoS = 0.99999999999999; }, 1, 0},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(Criteria, VariationRangeAndExtrasystoles) {
    // MATO 0.8 s: the limits are 0.48, 0.36, 0.08 and 0.24 s.
    const auto vr = [](double vrS, std::int32_t es = 0, std::int32_t gres = 0) {
        return [=](CriteriaInputs& in) {
            in.matoS = 0.8;
            in.vrS = vrS;
            in.es = es;
            in.gres = gres;
        };
    };
    const Case cases[] = {
        {"VR 0.35 MATO", 0.9, vr(0.28), 2, 1},
        {"VR 0.35 MATO, 2 extrasystoles", 0.9, vr(0.28, 2, 0), 2, -1},
        {"VR 0.35 MATO, 3 extrasystoles and a group", 0.9, vr(0.28, 3, 1), 2, -2},
        {"VR 0.35 MATO, 2 extrasystoles and a group", 0.9, vr(0.28, 2, 1), 2, 1},
        {"VR 0.35 MATO, 1 extrasystole and 3 groups", 0.9, vr(0.28, 1, 3), 2, -2},
        {"VR 0.6 MATO", 0.9, vr(0.48), 2, -2},
        {"VR 0.6 MATO, 2 extrasystoles keep -2", 0.9, vr(0.48, 2, 0), 2, -2},
        {"VR 0.5 MATO, 3 extrasystoles keep -1", 0.9, vr(0.4, 3, 0), 2, -1},
        {"binary: VR 0.45 MATO", 0.9, vr(0.36), 2, -1},
        {"VR 0.1 MATO", 0.9, vr(0.08), 2, 2},
        {"VR 0.1 MATO, 3 extrasystoles", 0.9, vr(0.08, 3, 0), 2, -1},
        {"VR 0.1 MATO, 4 extrasystoles", 0.9, vr(0.08, 4, 0), 2, -2},
        {"VR 0.3 MATO", 0.9, vr(0.24), 2, 1},
        {"VR just under 0.3 MATO", 0.9, vr(0.23999999999999), 2, 0},
        {"1 extrasystole", 0.9, vr(0.2, 1, 0), 2, 0},
        {"huge counts do not overflow", 0.9,
         vr(0.2, std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::max()),
         2, -2},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(Criteria, ModeAmplitude) {
    const auto set = [](double amo, double vrS, double inb) {
        return [=](CriteriaInputs& in) {
            in.matoS = 0.8;
            in.amoPct = amo;
            in.vrS = vrS;
            in.inb = inb;
        };
    };
    const Case cases[] = {
        {"AMO 40, VR 0.2, INB 300: two middle conditions", 0.9, set(40, 0.2, 300), 3, 0},
        {"AMO 60, VR 0.2, INB 100: two middle conditions", 0.9, set(60, 0.2, 100), 3, 0},
        {"AMO 90, VR 0.2, INB 100: two middle conditions", 0.9, set(90, 0.2, 100), 3, 0},
        {"AMO 80", 0.9, set(80, 0.5, 300), 3, 2},
        {"AMO 50 is not a middle value", 0.9, set(50, 0.2, 300), 3, 1},
        {"AMO 35, one middle condition", 0.9, set(35, 0.5, 300), 3, 0},
        {"AMO 30", 0.9, set(30, 0.5, 300), 3, -1},
        {"AMO 15", 0.9, set(15, 0.5, 300), 3, -2},
        {"VR 0.15 and INB 50 are not middle values", 0.9, set(60, 0.15, 50), 3, 1},
        {"VR 0.3 and INB 200 are not middle values", 0.9, set(10, 0.3, 200), 3, -2},
        // 0.7 - 0.4 is VR 0.3, not a middle value; binary puts it below 0.3.
        {"binary: VR 0.7 - 0.4", 0.9, set(60, 0.7 - 0.4, 100), 3, 1},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(Criteria, StressIndexAndVariationCoefficient) {
    // CV = 100 * SKO / MATO with MATO 0.8 s.
    const auto set = [](double inb, double skoS) {
        return [=](CriteriaInputs& in) {
            in.matoS = 0.8;
            in.skoS = skoS;
            in.inb = inb;
        };
    };
    const Case cases[] = {
        {"INB 300, CV 5", 0.9, set(300, 0.04), 4, 1},
        {"INB 300, CV 2.9", 0.9, set(300, 0.0232), 4, 2},
        {"INB 300, CV 7", 0.9, set(300, 0.056), 4, 2},
        {"binary: INB 300, CV 3 (100 * 0.024 / 0.8)", 0.9, set(300, 0.024), 4, 1},
        {"INB 300, CV 6", 0.9, set(300, 0.048), 4, 1},
        {"INB 200", 0.9, set(200, 0.04), 4, 0},
        {"INB 50", 0.9, set(50, 0.04), 4, 0},
        {"INB 49.99, CV 5", 0.9, set(49.99, 0.04), 4, -1},
        {"INB 40, CV 7", 0.9, set(40, 0.056), 4, -2},
        {"INB 40, CV 3", 0.9, set(40, 0.024), 4, -1},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(Criteria, VeryLowBandShare) {
    const auto so = [](double share) { return [=](CriteriaInputs& in) { in.soFraction = share; }; };
    const Case cases[] = {
        {"SO 0.35", 0.9, so(0.35), 5, 2},
        {"binary: SO one ulp under 0.35", 0.9, so(std::nextafter(0.35, 0.0)), 5, 2},
        {"SO 0.3", 0.9, so(0.3), 5, 1},
        {"SO 0.25", 0.9, so(0.25), 5, 0},
        {"SO 0.2500000000001", 0.9, so(0.2500000000001), 5, 1},
        {"SO 0.15", 0.9, so(0.15), 5, 0},
        {"binary: SO one ulp under 0.15", 0.9, so(std::nextafter(0.15, 0.0)), 5, 0},
        {"SO 0.1", 0.9, so(0.1), 5, -1},
        {"SO 0.05", 0.9, so(0.05), 5, -2},
        {"binary: SO 0.07 / 1.4", 0.9, so(0.07 / 1.4), 5, -2},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(Criteria, VariationCoefficientIsStoredAsTheExactQuotient) {
    CriteriaInputs in = neutral();
    in.matoS = 0.8;
    in.skoS = 0.024;
    EXPECT_EQ(scoreCriteria(in, 0.9).cvPct, 3.0);  // binary: 2.9999999999999996

    // No normal intervals: the IEEE quotient is stored, and nothing crashes.
    in.matoS = 0;
    EXPECT_EQ(scoreCriteria(in, 0.9).cvPct, std::numeric_limits<double>::infinity());
    in.skoS = 0;
    EXPECT_TRUE(std::isnan(scoreCriteria(in, 0.9).cvPct));
}

TEST(Criteria, NaNIndicesSatisfyNoRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CriteriaInputs in{.matoS = nan,
                            .skoS = nan,
                            .vrS = nan,
                            .amoPct = nan,
                            .inb = nan,
                            .es = 0,
                            .gres = 0,
                            .soFraction = nan};
    const CriteriaScores s = scoreCriteria(in, 0.9);
    for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(s.nsr[k], 0) << "criterion " << k;
}

// The group's fields in the analysis units, the table norm for the clamped age and sex, and
// the clamped values written back. MATO 0.58 s separates the norms used: against age 75
// sex 1 (R 0.79, 0.66 R / 0.9 = 0.5793) it scores 1, against age 75 sex 2 (R 0.8, 0.5867)
// 2, against age 0 sex 1 (R 0.46) 0.
TEST(Criteria, GroupFieldsAndClampedPatient) {
    struct PatientCase {
        std::uint8_t sex;
        std::int32_t age;
        std::uint8_t clampedSex;
        std::int32_t clampedAge;
        std::int32_t nsr1;
    };
    const PatientCase cases[] = {
        {0, 80, 1, 75, 1},  {1, 75, 1, 75, 1}, {2, 75, 2, 75, 2},
        {2, 120, 2, 75, 2}, {1, -3, 1, 0, 0},  {3, 0, 1, 0, 0},
    };
    auto g = std::make_unique<KorvanGroup>();
    for (const PatientCase& c : cases) {
        g->MATO = 0.58;
        g->SKO = 0.029;  // CV 5 %
        g->VR = 0.058;   // 0.1 MATO: 2, then 2 extrasystoles: -1
        g->AMO = 85;
        g->INB = 300;
        g->ES = 2;
        g->GRES = 0;
        g->SO = 0.1;
        std::uint8_t sex = c.sex;
        std::int32_t age = c.age;
        computeParsCriteria(*g, sex, age);
        SCOPED_TRACE(std::to_string(c.sex) + "/" + std::to_string(c.age));
        EXPECT_EQ(sex, c.clampedSex);
        EXPECT_EQ(age, c.clampedAge);
        EXPECT_EQ(g->NSR[1], c.nsr1);
        EXPECT_EQ(g->NSR[2], -1);
        EXPECT_EQ(g->NSR[3], 2);
        EXPECT_EQ(g->NSR[4], 1);
        EXPECT_EQ(g->NSR[5], -1);
        EXPECT_EQ(g->CV, 5.0);
    }
}

}  // namespace
}  // namespace pulvek
