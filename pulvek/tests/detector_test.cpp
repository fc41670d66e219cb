#include "pulvek/detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace pulvek;

namespace {

struct Detector {
    QrsDetector d;
    std::unique_ptr<KorvanGroup> g = std::make_unique<KorvanGroup>();
    std::vector<Long> intervals;
    std::vector<Long> marks;  // samples at which a peak mark was raised
    Long armedAt = 0, checkAt = 0;
    Long T = 0;

    Detector() { d.reset(1000.0); }
    // Feeds the detector filter outputs directly, one per sample.
    void feed(Long qrs) {
        ++T;
        d.QRSVALUE = qrs;
        const DetectorEvents ev = d.detect(T, 1000, *g);
        if (ev.armed) armedAt = T;
        if (ev.startCheck) checkAt = T;
        if (ev.newIntervalMs) intervals.push_back(ev.newIntervalMs);
        if (d.FOUNDRR) {
            marks.push_back(T);
            d.FOUNDRR = 0;
        }
    }
    void feedUntil(Long t, Long qrs = 0) {
        while (T < t) feed(qrs);
    }
    // A single-sample spike at sample t (zeros before it).
    void spikeAt(Long t, Long height) {
        feedUntil(t - 1);
        feed(height);
    }
};

}  // namespace

TEST(QrsFilter, OutputsOuterBoxMeanMinusMiddleBoxMean) {
    QrsDetector d;
    d.reset(1000.0);  // boxes of 23 samples
    ASSERT_EQ(d.LBUF, 23);
    Long q = 0;
    for (int i = 0; i < 69; ++i) q = d.filter(0);
    EXPECT_EQ(q, 0);
    // 23 samples of 100 fill the newest box: (2300 / 2 - 0) / 23 = 50.
    for (int i = 0; i < 23; ++i) q = d.filter(100);
    EXPECT_EQ(q, 50);
    // They move to the middle box: (0 - 2300) / 23 = -100.
    for (int i = 0; i < 23; ++i) q = d.filter(0);
    EXPECT_EQ(q, -100);
    // And to the oldest: 50 again; then gone.
    for (int i = 0; i < 23; ++i) q = d.filter(0);
    EXPECT_EQ(q, 50);
    for (int i = 0; i < 23; ++i) q = d.filter(0);
    EXPECT_EQ(q, 0);
    // A constant input gives 0 once the ring is full; 28-sample boxes for other rates.
    for (int i = 0; i < 69; ++i) q = d.filter(-1234);
    EXPECT_EQ(q, 0);
    d.reset(500.0);
    EXPECT_EQ(d.LBUF, 28);
    EXPECT_EQ(d.ENDB3, 84);
}

TEST(RPeakDetector, LearnsItsThresholdFromTheFirstFourSeconds) {
    Detector t;
    t.feedUntil(299);
    t.feed(5000);  // sample 300 is not yet learnt from
    t.feedUntil(2000);
    t.feed(1000);  // the learning maximum
    t.feedUntil(4000);
    EXPECT_EQ(t.armedAt, 4000);
    EXPECT_DOUBLE_EQ(t.d.MAXRRF, 650.0);
    EXPECT_EQ(t.d.MAXINP, 1000);
    t.feedUntil(10000);
    EXPECT_EQ(t.checkAt, 10000);
}

TEST(RPeakDetector, ThresholdDecaysEvery1500SamplesWithoutPeaks) {
    Detector t;
    t.spikeAt(1000, 1000);  // below the 20000 threshold of a fresh library: no window
    t.feedUntil(4000);
    ASSERT_DOUBLE_EQ(t.d.MAXRRF, 650.0);
    ASSERT_EQ(t.d.PREVINDRR, 0);
    t.feedUntil(4499);
    EXPECT_DOUBLE_EQ(t.d.MAXRRF, 650.0);
    t.feed(0);  // 4500 = 3 * 1500 after the last peak (none: sample 0)
    EXPECT_DOUBLE_EQ(t.d.MAXRRF, 422.5);
    t.feedUntil(6000);
    EXPECT_DOUBLE_EQ(t.d.MAXRRF, 274.625);
    EXPECT_TRUE(t.intervals.empty());
}

TEST(RPeakDetector, RefractoryPeriodAndFirstPeak) {
    struct Case {
        Long gap;
        std::vector<Long> intervals;
    };
    for (const Case& c : {Case{199, {}}, Case{200, {200}}, Case{900, {900}}}) {
        SCOPED_TRACE(c.gap);
        Detector t;
        t.spikeAt(1000, 1000);
        t.feedUntil(4000);
        t.spikeAt(4100, 1000);  // first peak after learning: a mark, no interval
        t.feedUntil(4145);
        ASSERT_EQ(t.marks, std::vector<Long>{4145});
        EXPECT_TRUE(t.intervals.empty());
        t.spikeAt(4100 + c.gap, 1000);
        t.feedUntil(4100 + c.gap + 45);
        EXPECT_EQ(t.intervals, c.intervals);
        if (!c.intervals.empty()) {
            // The first stored interval dates from the sample on which its window closed.
            EXPECT_EQ(t.g->TIMEFIRSTRR, 4100 + c.gap + 45);
            EXPECT_EQ(t.g->RR[1], c.gap);
        }
    }
}

// Arming inside a long stretch of output above the threshold (a motion artefact, muscle noise):
// the detector goes on as usual, and the true beat that rises out of the artefact 730 samples
// after arming is found with its interval. A wait at arming for the output to drop lasted as
// long as the artefact and swallowed that beat.
TEST(RPeakDetector, ArmingInsideALongArtefactDoesNotHideTheBeatThatFollows) {
    Detector t;
    // Complexes of 1000 during learning teach the threshold 650; after arming, complexes of 3000
    // every 850 samples from 4730. Under the first of them an artefact keeps the output at 700
    // or above from 3800 to 4800, with humps of 900 at 3990 (falling at arming), 4300 and 4500.
    const auto triangle = [](Long peak, Long height, Long half, Long s) {
        const Long d = s > peak ? s - peak : peak - s;
        return d >= half ? Long(0) : height * (half - d) / half;
    };
    const std::vector<Long> learnt = {1440, 2290, 3140}, humps = {3990, 4300, 4500},
                            beats = {4730, 5580, 6430, 7280};
    while (t.T < 7400) {
        const Long s = t.T + 1;
        Long q = s > 3800 && s < 4800 ? 700 : 0;
        for (Long p : learnt) q = std::max(q, triangle(p, 1000, 30, s));
        for (Long p : humps) q = std::max(q, triangle(p, 900, 150, s));
        for (Long p : beats) q = std::max(q, triangle(p, 3000, 30, s));
        t.feed(q);
    }
    ASSERT_EQ(t.armedAt, 4000);
    ASSERT_FALSE(t.marks.empty());
    EXPECT_EQ(t.marks.front(), 4045) << "the window opened at arming gives the first peak";
    // The artefact's humps give intervals of their own; the true beats' follow, from the first.
    ASSERT_GE(t.intervals.size(), 3u);
    EXPECT_EQ(std::vector<Long>(t.intervals.end() - 3, t.intervals.end()),
              (std::vector<Long>{850, 850, 850}));
}

TEST(RPeakDetector, WindowKeepsTheEarliestOfEqualMaxima) {
    Detector t;
    t.spikeAt(1000, 1000);
    t.feedUntil(4000);
    t.spikeAt(4100, 1000);
    t.feedUntil(4900);
    t.feed(800);   // 4901 opens the window
    t.feed(1000);  // 4902: maximum
    t.feed(1000);  // 4903: equal, keeps 4902
    t.feedUntil(4950);
    ASSERT_EQ(t.intervals.size(), 1u);
    EXPECT_EQ(t.intervals[0], 802);
}

TEST(RPeakDetector, IntervalsPast1250ReplaceTheLastOne) {
    Detector t;
    t.spikeAt(1000, 1000);
    t.feedUntil(4000);
    Long at = 4100;
    for (int beat = 0; beat <= 1252; ++beat, at += 300 + beat % 7) t.spikeAt(at, 1000);
    t.feedUntil(at + 100);
    EXPECT_EQ(t.d.COUNTRR, 1250);
    EXPECT_EQ(t.intervals.size(), 1252u);  // every interval is still reported
    EXPECT_EQ(t.g->RR[1250], t.intervals.back());
    EXPECT_EQ(t.g->RR[1249], t.intervals[1248]);
}

TEST(RPeakDetector, RecoversFromASignalFreeStart_NoBeatEveryRefractoryPeriod) {
    // No heart signal during learning (the electrodes were not yet on): the learnt threshold
    // is 0 on a flat input, or at noise level. Then beats every 800 samples, with small noise
    // spikes between them. The detector may take noise until three seconds have held beats;
    // from then on every interval stored must be a beat-to-beat interval.
    for (Long noise : {0, 5}) {
        SCOPED_TRACE(noise);
        Detector t;
        for (Long at = 400; at < 4000; at += 250) t.spikeAt(at, noise);
        t.feedUntil(4000);
        ASSERT_DOUBLE_EQ(t.d.MAXRRF, noise * 0.65);
        for (Long beat = 0; beat < 40; ++beat) {
            const Long at = 4100 + 800 * beat;
            t.spikeAt(at, 1000);
            t.spikeAt(at + 300, 5);
            t.spikeAt(at + 550, 5);
        }
        // The noise taken while it settles only splits the first three beat intervals.
        const auto settled = std::find_if(t.intervals.rbegin(), t.intervals.rend(), [](Long rr) {
                                 return rr != 800;
                             }).base();
        const Long beatIntervals = Long(std::count(settled, t.intervals.end(), 800));
        EXPECT_GE(beatIntervals, 36);
        EXPECT_EQ(std::accumulate(t.intervals.begin(), settled, Long(0)),
                  800 * (39 - beatIntervals));
        EXPECT_GT(t.d.MAXRRF, 100.0);
    }
}

// One large artefact (a movement, a touched electrode) between beats: however high, the beats
// after it are found where they are found without it, through the filter as in a recording.
// A floor taken from the largest output of the last seconds closed the windows on them for up
// to two seconds, or let only a complex's second lobe through.
TEST(RPeakDetector, OneLargeArtefactCostsNoBeat) {
    // Complexes of 1 mV (1000 counts) 20 ms wide every 780 to 860 samples; an artefact is a
    // half-sine 30 ms long.
    const auto run = [](Long artefactAt, Long artefactHeight) {
        QrsDetector d;
        d.reset(1000.0);
        auto g = std::make_unique<KorvanGroup>();
        std::vector<Long> beats, peaks;
        for (Long at = 300, k = 0; at < 30000; at += 780 + 40 * (k++ % 3)) beats.push_back(at);
        for (Long T = 1; T <= 30000; ++T) {
            double x = 0;
            for (Long b : beats) {
                if (T > b - 10 && T < b + 10) x += 1000.0 * (10 - std::abs(T - b)) / 10;
            }
            if (T >= artefactAt && T < artefactAt + 30)
                x += artefactHeight * std::sin(3.14159265 * double(T - artefactAt) / 30);
            d.filter(Long(x));
            d.detect(T, 1000, *g);
            if (d.FOUNDRR) {
                peaks.push_back(d.PREVINDRR);
                d.FOUNDRR = 0;
            }
        }
        return peaks;
    };
    const std::vector<Long> clean = run(0, 0);
    ASSERT_GT(clean.size(), 30u);
    // Between two beats, and across a second's boundary.
    for (Long at : {12990, 15985}) {
        for (Long height : {10000, 12000, 20000, 30000}) {
            SCOPED_TRACE(std::to_string(height) + " at " + std::to_string(at));
            const std::vector<Long> withArtefact = run(at, height);
            std::vector<Long> lost;
            std::set_difference(clean.begin(), clean.end(), withArtefact.begin(),
                                withArtefact.end(), std::back_inserter(lost));
            EXPECT_TRUE(lost.empty()) << lost.size() << " beats lost, the first at " << lost[0];
        }
    }
}

TEST(SignalCheck, CountsIntervalsReachingBackFiveSeconds) {
    auto g = std::make_unique<KorvanGroup>();
    for (int i = 1; i <= 12; ++i) g->RR[std::size_t(i)] = 1000;
    struct Case {
        Long now, lastFound, count, expected;
    };
    for (const Case& c : {Case{20000, 19950, 12, 5},  // beats every second: 5
                          Case{20000, 15000, 12, 0},  // last interval 5 s ago: none
                          Case{20000, 19999, 3, 3},   // too few stored
                          Case{20000, 20000, 0, 0}}) {
        EXPECT_EQ(countRecentIntervals(c.now, c.lastFound, c.count, *g, 1000), c.expected)
            << c.now << " " << c.lastFound << " " << c.count;
    }
}
