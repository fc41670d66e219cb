#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

// Every REAL of both groups is a finite number.
void expectAllFinite(const KorvanGroup& g, const ExtremumGroup& peaks) {
    const auto check = [](const char* name, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_floating_point_v<T>) {
            EXPECT_TRUE(std::isfinite(field)) << name;
        } else if constexpr (requires { field.begin(); }) {
            std::size_t i = 1;
            for (const auto& item : field) {
                using E = std::remove_cvref_t<decltype(item)>;
                if constexpr (std::is_floating_point_v<E>) {
                    EXPECT_TRUE(std::isfinite(item)) << name << "[" << i << "]";
                } else if constexpr (requires { item.begin(); }) {
                    for (double v : item) EXPECT_TRUE(std::isfinite(v)) << name << "[" << i << "]";
                }
                ++i;
            }
        }
    };
    forEachField(g, check);
    forEachField(peaks, check);
}

std::vector<double> normalIntervalsOf(const KorvanGroup& g) {
    std::vector<double> x;
    for (std::int32_t i = 1; i <= g.N_RR_M; ++i) {
        if (g.TYPERR_M[i] == kBeatNormal) x.push_back(g.RR_M[i]);
    }
    return x;
}

TEST(AnalyzeRecord, AllNormalSeriesMeanAndSpreadMatchTwoPass) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> jitter(-40, 40);
    std::vector<std::int32_t> noisy;
    for (int i = 0; i < 400; ++i) noisy.push_back(760 + jitter(rng));
    const std::vector<std::vector<std::int32_t>> series = {
        modulatedSeries(800, {{50, 0.1}}),
        modulatedSeries(950, {{30, 0.07}, {25, 0.3}}),
        noisy,
    };
    for (const auto& rr : series) {
        const Analysed a = analyse(rr);
        const KorvanGroup& g = *a.g;
        ASSERT_EQ(g.NTRUE, static_cast<std::int32_t>(rr.size()));  // every beat normal
        ASSERT_EQ(g.N_RR_V, g.N_RR);
        for (std::size_t i = 0; i < rr.size(); ++i) {
            ASSERT_EQ(g.RR_V[i + 1], rr[i]);
            ASSERT_EQ(g.TYPERR_V[i + 1], kBeatNormal);
        }
        const MeanSd ref = twoPass(std::vector<double>(rr.begin(), rr.end()));
        EXPECT_NEAR(g.MATO, ref.mean, 1e-9 * ref.mean);
        EXPECT_NEAR(g.SKO, ref.sd, 1e-9 * ref.sd);
        EXPECT_NEAR(g.TP, ref.sd * ref.sd / 1000, 1e-9 * ref.sd * ref.sd / 1000);
        EXPECT_EQ(g.ES + g.GRES + g.ARTEFACTS + g.BLRR, 0);
    }
}

TEST(AnalyzeRecord, HeartRateIsRoundedInDecimal) {
    struct Case {
        std::int32_t rrMs;
        double bpm;
    };
    // 60 / 0.79 = 75.95; 60 / 0.96 = 62.5 exactly, a half rounded away from zero.
    for (const Case c :
         {Case{790, 76}, Case{800, 75}, Case{960, 63}, Case{1000, 60}, Case{1250, 48}}) {
        const Analysed a = analyse(std::vector<std::int32_t>(120, c.rrMs));
        EXPECT_EQ(a.g->CSS, c.bpm) << c.rrMs << " ms";
        EXPECT_EQ(a.g->MATO, c.rrMs);
        EXPECT_EQ(a.g->SKO, 0.0);
    }
}

TEST(AnalyzeRecord, ExtrasystolesAreCountedAndLeftOutOfTheIndices) {
    // 40 beats of 800 ms with one extrasystole (500 + 1150) in the middle.
    std::vector<std::int32_t> rr(40, 800);
    rr[20] = 500;
    rr[21] = 1150;
    const Analysed a = analyse(rr);
    const KorvanGroup& g = *a.g;
    EXPECT_EQ(g.ES, 1);
    EXPECT_EQ(g.NTRUE, 38);
    EXPECT_EQ(g.MATO, 800.0);
    EXPECT_EQ(g.SKO, 0.0);
    // The corrected series fills the 1650 ms at steps of the first mode (the mean of all
    // beats, 801.25 ms, as the mean +/- 3 SD histogram is symmetric here) with two
    // interpolated 800s; the last 50 ms are not filled.
    ASSERT_EQ(g.N_RR_V, 40);
    EXPECT_EQ(g.TYPERR_V[21], 4);
    EXPECT_EQ(g.TYPERR_V[22], 4);
    EXPECT_EQ(g.RR_V[21], 800);
    EXPECT_EQ(g.RR_V[22], 800);
    // Without a spread in the normal beats there is no histogram around their mean: the one
    // of all 40 beats stays (800 in bin 6, 500 below it, 1150 above), and the mode is that of
    // the fixed histogram, the 800-ms bin.
    EXPECT_EQ(g.UTGMAS[6], 95);  // 38 of 40, truncated
    EXPECT_EQ(g.UTGMAS[1], 2);
    EXPECT_EQ(g.UTGMAS[11], 2);
    EXPECT_DOUBLE_EQ(g.MO, 0.825);
}

TEST(AnalyzeRecord, PatientParametersComeBackClamped) {
    AnalysisParams params{.standartByte = 0, .sex = 0, .ageYears = 80};
    const Analysed a = analyse(modulatedSeries(800, {{30, 0.1}}), params);
    EXPECT_EQ(a.params.sex, 1);
    EXPECT_EQ(a.params.ageYears, 75);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_GE(a.g->NSR[k], -2);
        EXPECT_LE(a.g->NSR[k], 2);
    }
    EXPECT_GE(a.g->ZAKL, 1);
    EXPECT_LE(a.g->ZAKL, 20);
}

TEST(AnalyzeRecord, FieldsLeftByAnEarlierRunDoNotLeakIn) {
    const std::vector<std::int32_t> rr = modulatedSeries(800, {{30, 0.1}}, 120);
    const Analysed clean = analyse(rr);

    Analysed dirty;
    dirty.g->TESTINGTIME = 300000;
    dirty.g->N_RR = static_cast<std::int32_t>(rr.size());
    for (std::size_t i = 0; i < rr.size(); ++i) dirty.g->RR[i + 1] = rr[i];
    dirty.g->UTGMAS.fill(77);
    dirty.g->TM = 9;
    dirty.g->RR_V.fill(123);
    dirty.g->SCATTER[1000][1] = 5;
    dirty.peaks.EXTREMUMINDEX.fill(3);
    analyzeRecord(*dirty.g, dirty.peaks, dirty.params);
    EXPECT_TRUE(*dirty.g == *clean.g);
    EXPECT_EQ(dirty.peaks, clean.peaks);
}

TEST(AnalyzeRecord, AcquisitionFieldsAreLeftAlone) {
    Analysed a;
    a.g->TESTINGTIME = 120000;
    a.g->VALIDTESTING = 42;
    a.g->N_CARDIO = 125000;
    a.g->TIMEFIRSTRR = 4321;
    a.g->CARDIO[1] = -7;
    a.g->CARDIO[125000] = 99;
    const std::vector<std::int32_t> rr = modulatedSeries(800, {{30, 0.1}}, 120);
    a.g->N_RR = static_cast<std::int32_t>(rr.size());
    for (std::size_t i = 0; i < rr.size(); ++i) a.g->RR[i + 1] = rr[i];
    analyzeRecord(*a.g, a.peaks, a.params);
    EXPECT_EQ(a.g->TESTINGTIME, 120000);
    EXPECT_EQ(a.g->VALIDTESTING, 42);
    EXPECT_EQ(a.g->N_CARDIO, 125000);
    EXPECT_EQ(a.g->TIMEFIRSTRR, 4321);
    EXPECT_EQ(a.g->CARDIO[1], -7);
    EXPECT_EQ(a.g->CARDIO[125000], 99);
    EXPECT_EQ(a.g->N_RR, static_cast<std::int32_t>(rr.size()));
    EXPECT_EQ(a.g->RR[1], rr[0]);
}

// ---- Awkward input --------------------------------------------------------------------------

// What must hold for any input: finite values, series within their arrays, positive
// intervals and the right types in the stored series, the normal count consistent.
void expectSound(const std::vector<std::int32_t>& rr, const Analysed& a) {
    const KorvanGroup& g = *a.g;
    expectAllFinite(g, a.peaks);
    ASSERT_GE(g.N_RR_M, 0);
    ASSERT_LE(g.N_RR_M, static_cast<std::int32_t>(kMaxRR));
    ASSERT_GE(g.N_RR_V, 0);
    ASSERT_LE(g.N_RR_V, static_cast<std::int32_t>(kMaxRR));
    const bool positive = std::all_of(rr.begin(), rr.end(), [](std::int32_t x) { return x > 0; });
    for (std::int32_t i = 1; i <= g.N_RR_M; ++i) {
        EXPECT_LE(g.TYPERR_M[i], 3) << i;
        if (positive) {
            EXPECT_GT(g.RR_M[i], 0) << i;
        }
    }
    for (std::int32_t i = 1; i <= g.N_RR_V; ++i) {
        EXPECT_TRUE(g.TYPERR_V[i] == 0 || g.TYPERR_V[i] == 4) << i;
        if (positive) {
            EXPECT_GT(g.RR_V[i], 0) << i;
        }
    }
    const auto normal = normalIntervalsOf(g);
    EXPECT_EQ(g.NTRUE, static_cast<std::int32_t>(normal.size()));
    EXPECT_EQ(g.RR_NORMA, normal.size());
    if (!normal.empty()) {
        const MeanSd ref = twoPass(normal);
        EXPECT_NEAR(g.MATO, ref.mean, 1e-9 * std::fabs(ref.mean));
        EXPECT_NEAR(g.SKO, ref.sd, 1e-9 * ref.sd + 1e-12);
    }
    for (std::size_t n = 1; n <= kPeaks; ++n) {
        EXPECT_GE(a.peaks.EXTREMUMINDEX[n], 0);
        EXPECT_LE(a.peaks.EXTREMUMINDEX[n], static_cast<std::int32_t>(kSpectrumPoints));
    }
}

TEST(AnalyzeRecordAwkward, DegenerateSeries) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> fibrillation(350, 1300);
    std::vector<std::int32_t> af;
    for (int i = 0; i < 300; ++i) af.push_back(fibrillation(rng));
    std::vector<std::int32_t> alternating;  // 400 and 1200 ms: no ratio near another
    for (int i = 0; i < 40; ++i) alternating.push_back(i % 2 ? 1200 : 400);
    std::vector<std::int32_t> mostlyMissed(3, 800);  // three normal beats, then dropped ones
    mostlyMissed.insert(mostlyMissed.end(), 18, 2000);
    struct Case {
        const char* what;
        std::vector<std::int32_t> rr;
    };
    const std::vector<Case> cases = {
        {"atrial fibrillation", af},
        {"alternating 400/1200", alternating},
        {"three normal, eighteen missed", mostlyMissed},
        {"21 equal intervals", std::vector<std::int32_t>(21, 800)},
        {"one interval", {800}},
        {"no interval", {}},
        {"zero-length intervals", {800, 0,   800, 0,   0,   800, 810, 790, 800, 0,  805,
                                   800, 795, 800, 810, 800, 790, 800, 805, 800, 800}},
        {"a huge interval", {800, 810, 305000, 790, 800, 805, 800, 795, 800, 810, 800,
                             790, 800, 805,    800, 800, 810, 790, 800, 805, 800}},
        {"1250 intervals beyond the fixed bins", std::vector<std::int32_t>(1250, 1650)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Analysed a = analyse(c.rr);
        expectSound(c.rr, a);
    }
}

TEST(AnalyzeRecordAwkward, FewNormalBeatsGiveZeroForWhatTheyCannotDefine) {
    // Every interval an artefact or a missed beat but one: no pairs, no spread, no spectrum.
    std::vector<std::int32_t> rr = {800};
    for (int i = 0; i < 30; ++i) rr.push_back(i % 2 ? 3000 : 150);
    const Analysed a = analyse(rr);
    expectSound(rr, a);
    const KorvanGroup& g = *a.g;
    ASSERT_LE(g.NTRUE, 1);
    EXPECT_EQ(g.SKO, 0.0);
    EXPECT_EQ(g.AS, 0.0);
    EXPECT_EQ(g.EX, 0.0);
    EXPECT_EQ(g.RMSSD, 0.0);
    EXPECT_EQ(g.SDSD, 0.0);
    EXPECT_EQ(g.PNN50, 0.0);
    EXPECT_EQ(g.VR, 0.0);
    EXPECT_EQ(g.INB, 0.0);
    for (std::size_t i = 1; i <= kSpectrumPoints; ++i) EXPECT_EQ(g.FSP[i], 0.0);
}

TEST(AnalyzeRecordAwkward, RandomSeriesAlwaysGiveSoundResults) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> length(0, 1250);
    std::uniform_real_distribution<double> u(0, 1);
    for (int run = 0; run < 60; ++run) {
        const int n = length(rng);
        const double base = 400 + 900 * u(rng);
        const double wildShare = u(rng) * u(rng);  // mostly a few, sometimes many odd beats
        std::vector<std::int32_t> rr;
        for (int i = 0; i < n; ++i) {
            double x = base * (1 + 0.05 * (u(rng) - 0.5));
            if (u(rng) < wildShare) x = 1 + 3000 * u(rng);
            rr.push_back(static_cast<std::int32_t>(x));
        }
        SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(n) + " intervals");
        const Analysed a = analyse(rr);
        expectSound(rr, a);
    }
}

}  // namespace

TEST(AnalyzeRecordAwkward, ARigidRhythmGradesAsExtremeTensionNotAsNone) {
    // No variation at all: the stress index is unbounded. It is stored as 0 (undefined), but
    // the criterion of stress index and variation must read it as above 200: score 2.
    const std::vector<std::int32_t> rr(150, 800);
    const Analysed a = analyse(rr);
    EXPECT_EQ(a.g->INB, 0.0);
    EXPECT_EQ(a.g->VR, 0.0);
    EXPECT_EQ(a.g->NSR[4], 2);
    EXPECT_EQ(a.g->NSR[2], 2);  // a variation range below a tenth of the mean
}

TEST(UndefinedIndices, SatisfyNoRuleOfTheCriteriaThoughTheyAreStoredAs0) {
    // Graded by hand from the rules, a man of 30 (norm mean interval about 0.83 s).
    struct Case {
        const char* what;
        std::vector<std::int32_t> rr;
        std::array<std::int32_t, 5> nsr;
        std::uint32_t pars;
        std::uint8_t zakl;
    };
    const std::vector<Case> cases = {
        // A fixed-rate pacemaker: MATO 0.95 s is above the norm but below 1 s (0); range 0
        // is below a tenth of the mean (2); AMO 100 (2); stress index unbounded with CV 0
        // (2); no spectrum of a constant series, so no very-low share (0).
        {"120 intervals of 950 ms", std::vector<std::int32_t>(120, 950), {0, 2, 2, 2, 0}, 6, 11},
        // No normal interval: mean, amplitude, stress index and share are all undefined;
        // nothing scores, and no extrasystole corrects criterion 2.
        {"every interval an artefact", std::vector<std::int32_t>(120, 250), {0, 0, 0, 0, 0}, 0, 1},
        {"every beat missed", std::vector<std::int32_t>(120, 2500), {0, 0, 0, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Analysed a = analyse(c.rr, {.sex = 1, .ageYears = 30});
        const KorvanGroup& g = *a.g;
        for (std::size_t k = 1; k <= 5; ++k)
            EXPECT_EQ(g.NSR[k], c.nsr[k - 1]) << "NSR[" << k << "]";
        EXPECT_EQ(g.PARS, c.pars);
        EXPECT_EQ(g.ZAKL, c.zakl);
        EXPECT_EQ(g.SO, 0.0);
        expectAllFinite(g, a.peaks);
    }
}
