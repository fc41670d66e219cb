#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "series_support.h"

using namespace pulvek;
using namespace pulvek::test;

namespace {

struct SplineSetup {
    std::unique_ptr<AnalysisWork> work = std::make_unique<AnalysisWork>();
    explicit SplineSetup(const Typed& s) {
        work->clear();
        buildNormalSeries(s.rrSpan(), s.typeSpan(), *work);
        splineFit(*work);
    }
    double at(std::int64_t tMs) const { return splineValue(*work, tMs); }
};

// A natural cubic spline by a second method: the full system in the usual form
// h_(i-1) S_(i-1) + 2 (h_(i-1) + h_i) S_i + h_i S_(i+1) = 6 (g_i - g_(i-1)), solved by
// Gaussian elimination with partial pivoting on a dense matrix, then evaluated from its
// piecewise cubic and, outside the nodes, its end tangents.
struct ReferenceSpline {
    std::vector<double> x, y, s;

    ReferenceSpline(std::vector<double> xs, std::vector<double> ys)
        : x(std::move(xs)), y(std::move(ys)) {
        const std::size_t n = x.size();
        s.assign(n, 0.0);
        const std::size_t m = n - 2;  // interior unknowns
        std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
        for (std::size_t r = 0; r < m; ++r) {
            const std::size_t i = r + 1;
            const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            if (r > 0) a[r][r - 1] = h0;
            a[r][r] = 2 * (h0 + h1);
            if (r + 1 < m) a[r][r + 1] = h1;
            a[r][m] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        }
        for (std::size_t c = 0; c < m; ++c) {
            std::size_t p = c;
            for (std::size_t r = c + 1; r < m; ++r) {
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            }
            std::swap(a[c], a[p]);
            for (std::size_t r = c + 1; r < m; ++r) {
                const double f = a[r][c] / a[c][c];
                for (std::size_t k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
            }
        }
        for (std::size_t c = m; c-- > 0;) {
            double v = a[c][m];
            for (std::size_t k = c + 1; k < m; ++k) v -= a[c][k] * s[k + 1];
            s[c + 1] = v / a[c][c];
        }
    }

    double operator()(double t) const {
        const std::size_t n = x.size();
        if (t <= x[0]) {
            const double h = x[1] - x[0];
            const double slope = (y[1] - y[0]) / h - h * (2 * s[0] + s[1]) / 6;
            return y[0] + (t - x[0]) * slope;
        }
        if (t >= x[n - 1]) {
            const double h = x[n - 1] - x[n - 2];
            const double slope = (y[n - 1] - y[n - 2]) / h + h * (s[n - 2] + 2 * s[n - 1]) / 6;
            return y[n - 1] + (t - x[n - 1]) * slope;
        }
        std::size_t k = 1;
        while (x[k] < t) ++k;
        const double h = x[k] - x[k - 1];
        const double u = (t - x[k - 1]) / h;
        // Cubic Hermite form from the moments: linear part plus the curvature correction.
        const double lin = y[k - 1] + (y[k] - y[k - 1]) * u;
        return lin - h * h / 6 * u * (1 - u) * ((2 - u) * s[k - 1] + (1 + u) * s[k]);
    }
};

TEST(SplineValue, AgreesWithADenseSolveInsideAndOutsideTheNodes) {
    const std::vector<std::int32_t> rr = {812, 790, 845, 803, 770, 828,
                                          799, 860, 811, 784, 835, 801};
    const Typed s{rr, allNormal(rr.size())};
    const SplineSetup fit(s);
    // Nodes: every normal interval but the last, at its end time.
    std::vector<double> xs, ys;
    std::int64_t t = 0;
    for (std::size_t i = 0; i + 1 < rr.size(); ++i) {
        t += rr[i];
        xs.push_back(t / 1000.0);
        ys.push_back(rr[i] / 1000.0);
    }
    const ReferenceSpline ref(xs, ys);
    EXPECT_EQ(fit.work->n0, static_cast<std::int32_t>(rr.size() - 1));
    for (std::int64_t tMs = 0; tMs <= t + 3000; tMs += 37) {
        EXPECT_NEAR(fit.at(tMs), ref(tMs / 1000.0), 1e-12) << "t = " << tMs << " ms";
    }
}

TEST(SplineValue, ReturnsTheNodeValueAtANode) {
    const Typed s{{812, 790, 845, 803, 770, 828}, allNormal(6)};
    const SplineSetup fit(s);
    std::int64_t t = 0;
    for (int k = 0; k < 5; ++k) {
        t += s.rr[k];
        EXPECT_EQ(fit.at(t), s.rr[k] / 1000.0) << "node " << k + 1;
    }
}

TEST(SplineValue, StraightDataGiveAStraightLine) {
    // Intervals growing by 10 ms each: the nodes lie on no straight line in time, but three
    // intervals give two nodes, which the spline joins straight and continues straight.
    const Typed s{{800, 810, 820}, allNormal(3)};
    const SplineSetup fit(s);
    ASSERT_EQ(fit.work->n0, 2);
    // Nodes (0.8 s, 0.8 s) and (1.61 s, 0.81 s): slope 0.01 / 0.81.
    for (std::int64_t tMs : {0, 500, 800, 1200, 1610, 2500}) {
        EXPECT_NEAR(fit.at(tMs), 0.8 + (tMs / 1000.0 - 0.8) * 0.01 / 0.81, 1e-15) << tMs;
    }
}

TEST(SplineValue, TooFewNormalIntervals) {
    struct Case {
        const char* what;
        Typed s;
        double value;
    };
    const std::vector<Case> cases = {
        {"none: zero", {{800, 900}, {1, 2}}, 0.0},
        {"one: that interval", {{800, 900}, {1, 0}}, 0.9},
        {"two: the first (one node)", {{820, 900, 2000}, {0, 0, 2}}, 0.82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SplineSetup fit(c.s);
        for (std::int64_t tMs : {0, 700, 5000}) EXPECT_EQ(fit.at(tMs), c.value);
    }
}

// Both correction passes on a classified series with a given mode.
struct Corrected {
    std::vector<std::int32_t> firstRr, secondRr;
    std::vector<std::uint8_t> firstTypes, secondTypes;
};

Corrected correct(const Typed& s, double moS) {
    const SplineSetup fit(s);
    std::array<std::int32_t, kMaxRR> rr1{}, rr2{};
    std::array<std::uint8_t, kMaxRR> t1{}, t2{};
    const std::int32_t n1 = splitLongIntervals(s.rr, s.types, moS, *fit.work, rr1, t1);
    const std::int32_t n2 = replaceNonNormalRuns(
        std::span(rr1.data(), static_cast<std::size_t>(n1)),
        std::span(t1.data(), static_cast<std::size_t>(n1)), moS, *fit.work, rr2, t2);
    return {{rr1.begin(), rr1.begin() + n1},
            {rr2.begin(), rr2.begin() + n2},
            {t1.begin(), t1.begin() + n1},
            {t2.begin(), t2.begin() + n2}};
}

std::vector<std::int32_t> concat(std::initializer_list<std::vector<std::int32_t>> parts) {
    std::vector<std::int32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::uint8_t> types(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<std::int32_t> k800x5(5, 800);
const std::vector<std::uint8_t> k0x5(5, 0);

TEST(CorrectIntervals, CleanSeriesIsCopiedByBothPasses) {
    const Typed s{{812, 790, 845, 803, 770, 828, 799}, allNormal(7)};
    const Corrected c = correct(s, 0.8);
    EXPECT_EQ(c.firstRr, s.rr);
    EXPECT_EQ(c.secondRr, s.rr);
    EXPECT_EQ(c.firstTypes, s.types);
    EXPECT_EQ(c.secondTypes, s.types);
}

TEST(CorrectIntervals, MissedBeatOf2000MsAmongNormal800) {
    // Flat 800-ms spline, mode 0.8 s: pieces of 800, 800 and the remaining 400, type 2;
    // the second pass puts two interpolated 800s in their place and drops the remainder.
    const Typed s{concat({k800x5, {2000}, k800x5}), types({k0x5, {2}, k0x5})};
    const Corrected c = correct(s, 0.8);
    EXPECT_EQ(c.firstRr, concat({k800x5, {800, 800, 400}, k800x5}));
    EXPECT_EQ(c.firstTypes, types({k0x5, {2, 2, 2}, k0x5}));
    EXPECT_EQ(c.secondRr, concat({k800x5, {800, 800}, k800x5}));
    EXPECT_EQ(c.secondTypes, types({k0x5, {4, 4}, k0x5}));
}

TEST(CorrectIntervals, APieceNeverRunsPastItsGap) {
    // Local rhythm 900 ms against a mode of 0.8 s: a 1800-ms gap takes two 900s and nothing
    // more (no zero-length rest); a 1790-ms gap takes 900 and then its last 890 (no
    // negative rest). Every piece is positive and the pieces fill the gap exactly.
    const std::vector<std::int32_t> k900x5(5, 900);
    for (const std::int32_t gap : {1800, 1790, 2650}) {
        SCOPED_TRACE(gap);
        const Typed s{concat({k900x5, {gap}, k900x5}), types({k0x5, {2}, k0x5})};
        const Corrected c = correct(s, 0.8);
        const std::vector<std::int32_t> pieces(c.firstRr.begin() + 5, c.firstRr.end() - 5);
        for (std::int32_t p : pieces) EXPECT_GT(p, 0);
        EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), 0), gap);
        EXPECT_EQ(pieces.front(), 900);
    }
}

TEST(CorrectIntervals, EctopicPairIsStoredAsPrematureAndInterpolated) {
    // 500 (premature) and 1100 (ectopic end) are copied as 3, 3; the second pass fills their
    // 1600 ms at one-mode steps from the end of the last normal interval while more than a
    // mode is left: one 800, and the last 800 ms are dropped.
    const Typed s{concat({k800x5, {500, 1100}, k800x5}), types({k0x5, {3, 4}, k0x5})};
    const Corrected c = correct(s, 0.8);
    EXPECT_EQ(c.firstRr, s.rr);
    EXPECT_EQ(c.firstTypes, types({k0x5, {3, 3}, k0x5}));
    EXPECT_EQ(c.secondRr, concat({k800x5, {800}, k800x5}));
    EXPECT_EQ(c.secondTypes, types({k0x5, {4}, k0x5}));
}

TEST(CorrectIntervals, SingleArtefactBetweenNormals) {
    struct Case {
        std::int32_t artefact;
        std::vector<std::int32_t> inserted;
    };
    // Filling runs while more than one mode of the gap is left.
    for (const Case& c :
         {Case{1300, {800}}, Case{1700, {800, 800}}, Case{600, {}}, Case{800, {}}}) {
        SCOPED_TRACE(c.artefact);
        const Typed s{concat({k800x5, {c.artefact}, k800x5}), types({k0x5, {1}, k0x5})};
        const Corrected r = correct(s, 0.8);
        EXPECT_EQ(r.firstRr, s.rr);
        EXPECT_EQ(r.secondRr, concat({k800x5, c.inserted, k800x5}));
    }
}

TEST(CorrectIntervals, NonNormalTailIsFilledToWithinOneMode) {
    const Typed s{concat({k800x5, {1000, 1000, 1000}}), types({k0x5, {1, 1, 1}})};
    const Corrected c = correct(s, 0.8);
    // 3000 ms after the last normal interval: three 800s leave 600 ms, less than a mode.
    EXPECT_EQ(c.secondRr, concat({k800x5, {800, 800, 800}}));
}

TEST(CorrectIntervals, NoSplineMeansNoEndlessFilling) {
    // No normal interval: the spline is 0 everywhere. A long interval becomes one piece of
    // itself, and a non-normal run gets no interpolated values; nothing fills up to 1250.
    const Typed s{{2000, 2100, 1900, 400, 2200}, {2, 2, 2, 1, 2}};
    const Corrected c = correct(s, 0.8);
    EXPECT_EQ(c.firstRr, s.rr);
    EXPECT_EQ(c.firstTypes, s.types);
    EXPECT_TRUE(c.secondRr.empty());
}

TEST(CorrectIntervals, NoFillingAgainstANonPositiveMode) {
    // Gaps are counted in modes; with none to count in, a long interval stays one piece.
    const Typed s{concat({k800x5, {2000}, k800x5}), types({k0x5, {2}, k0x5})};
    for (const double moS : {0.0, -0.3}) {
        const Corrected c = correct(s, moS);
        EXPECT_EQ(c.firstRr, s.rr);
        EXPECT_EQ(c.secondRr, concat({k800x5, k800x5}));
    }
}

TEST(CorrectIntervals, FirstPassFillsFromTheLastNormalOrArtefactInterval) {
    // Flat 800-ms spline, mode 0.8 s: the gap of a long interval is cut into 800s and its rest.
    struct Case {
        const char* what;
        Typed s;
        std::vector<std::int32_t> firstRr;
        std::vector<std::uint8_t> firstTypes;
    };
    const std::vector<Case> cases = {
        {"a long interval among normal ones: pieces and the rest",
         {concat({k800x5, {2500}, k800x5}), types({k0x5, {2}, k0x5})},
         concat({k800x5, {800, 800, 800, 100}, k800x5}),
         types({k0x5, {2, 2, 2, 2}, k0x5})},
        // The last interval of the series gives one piece and no more.
        {"a long interval at the end: one piece",
         {concat({k800x5, {2500}}), types({k0x5, {2}})},
         concat({k800x5, {800}}),
         types({k0x5, {2}})},
        // An extrasystole leaves the corrected time at the end of the last normal interval,
        // so the 2000 ms after it are filled over 500 + 1100 + 2000 = 3600 ms.
        {"a long interval right after an extrasystole",
         {concat({k800x5, {500, 1100, 2000}, k800x5}), types({k0x5, {3, 4, 2}, k0x5})},
         concat({k800x5, {500, 1100, 800, 800, 800, 800, 400}, k800x5}),
         types({k0x5, {3, 3, 2, 2, 2, 2, 2}, k0x5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Corrected r = correct(c.s, 0.8);
        EXPECT_EQ(r.firstRr, c.firstRr);
        EXPECT_EQ(r.firstTypes, c.firstTypes);
    }
}

TEST(CorrectIntervals, OutputStopsAtCapacity) {
    // 1000 missed beats of 2 modes each would need 2000 pieces: the first pass stops at 1250.
    std::vector<std::int32_t> rr(1000, 1600);
    std::vector<std::uint8_t> t(1000, 2);
    for (int i = 0; i < 10; ++i) {
        rr[static_cast<std::size_t>(i)] = 800;
        t[static_cast<std::size_t>(i)] = 0;
    }
    const Typed s{rr, t};
    const Corrected c = correct(s, 0.8);
    EXPECT_EQ(c.firstRr.size(), kMaxRR);
    EXPECT_LE(c.secondRr.size(), kMaxRR);
}

TEST(CorrectIntervals, OnTheGroupWithTheScattergram) {
    // The group's classified series is replaced by the first pass, the corrected series is
    // the second, and the scattergram pairs neighbours of the corrected series.
    auto g = std::make_unique<KorvanGroup>();
    const Typed s{{800, 810, 1700, 790, 805, 800}, {0, 0, 2, 0, 0, 0}};
    g->N_RR_M = 6;
    for (std::size_t i = 0; i < 6; ++i) {
        g->RR_M[i + 1] = s.rr[i];
        g->TYPERR_M[i + 1] = s.types[i];
    }
    const SplineSetup fit(s);
    correctIntervals(*g, 0.8, *fit.work);

    const Corrected expected = correct(s, 0.8);
    ASSERT_EQ(g->N_RR_M, static_cast<std::int32_t>(expected.firstRr.size()));
    ASSERT_EQ(g->N_RR_V, static_cast<std::int32_t>(expected.secondRr.size()));
    ASSERT_GT(g->N_RR_M, 6);  // the long interval was split
    for (std::int32_t i = 1; i <= g->N_RR_M; ++i) EXPECT_EQ(g->RR_M[i], expected.firstRr[i - 1]);
    EXPECT_EQ(g->RR_M[g->N_RR_M + 1], 0);
    for (std::int32_t r = 1; r < g->N_RR_V; ++r) {
        EXPECT_EQ(g->SCATTER[r][1], g->RR_V[r + 1]);
        EXPECT_DOUBLE_EQ(g->SCATTER[r][2], g->RR_V[r + 1] / 800.0);
        EXPECT_DOUBLE_EQ(g->SCATTER[r][3], g->RR_V[r] / 800.0);
    }
    EXPECT_EQ(g->SCATTER[g->N_RR_V][1], 0.0);  // rows stop one short of the series
}

}  // namespace
