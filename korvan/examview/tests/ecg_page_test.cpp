// The ECG viewer's pages without a window: samples per pixel, the page step, the limits at both
// ends, what a page draws (grid, trace, R marks and their pens), the last mark, and never
// reading past the stored ECG or the interval list. Then the readouts of the cross and the
// colours of the marks on a drawn page.

#include "korvan/examview/ecg_page.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core_app.h"
#include "korvan/examview/ecg_paint.h"

using namespace korvan::examview;

namespace {

// Samples 1..n with value `level`; intervals of the given lengths and types, the first stored
// at sample `first`.
std::unique_ptr<pulvek::KorvanGroup> record(
    int samples, int level = 2048, int first = 0,
    const std::vector<std::pair<int, int>>& intervals = {}) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->N_CARDIO = samples;
    for (int i = 1; i <= std::min(samples, int(pulvek::kMaxCardio)); ++i)
        g->CARDIO[std::size_t(i)] = std::int16_t(level);
    g->TIMEFIRSTRR = first;
    g->N_RR_M = std::int32_t(intervals.size());
    std::size_t k = 1;
    for (auto [ms, type] : intervals) {
        g->RR_M[k] = ms;
        g->TYPERR_M[k] = std::uint8_t(type);
        ++k;
    }
    return g;
}

std::vector<int> markIntervals(const Page& p) {
    std::vector<int> out;
    for (const RMark& m : p.marks) out.push_back(m.interval);
    return out;
}

}  // namespace

TEST(EcgPage, SamplesPerPixelAndThePageStep) {
    struct Case {
        int width, moda;
        double divider;  // 1000 s / W
        int step;
    };
    const Case cases[] = {
        {700, 1, 3000.0 / 700, 3},
        {700, 2, 10, 7},
        {700, 3, 12000.0 / 700, 12},
        {701, 2, 7000.0 / 701, 7},
        {999, 3, 12000.0 / 999, 12},
        {1013, 1, 3000.0 / 1013, 3},
        {2, 1, 1500, 3},
        {700, 9, 3000.0 / 700, 3},  // an unknown choice is the first
    };
    auto g = record(125000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, choice " << c.moda);
        EcgPageModel m(*g, 0, c.moda, 1);
        m.setDrawingSize(c.width, 300);
        EXPECT_NEAR(m.divider(), c.divider, 1e-9);
        EXPECT_EQ(m.pageStepSeconds(), c.step);
    }
    // Every width of a plausible window gives the whole sweep as the page step.
    // One model per sweep: a model copies the record and scans it for its scale, which 5,700
    // of them would spend the test's time on.
    for (int moda = 1; moda <= 3; ++moda) {
        EcgPageModel m(*g, 0, moda, 1);
        for (int w = 100; w <= 2000; ++w) {
            m.setDrawingSize(w, 300);
            ASSERT_EQ(m.pageStepSeconds(), sweepSeconds(moda)) << w << " " << moda;
        }
    }
    // No drawing size, no step and nothing drawn.
    EcgPageModel none(*g, 5, 1, 1);
    EXPECT_EQ(none.pageStepSeconds(), 0);
    EXPECT_TRUE(none.page().trace.empty());
    none.setDrawingSize(1, 300);
    EXPECT_TRUE(none.page().trace.empty());
}

TEST(EcgPage, NavigationStopsAtBothEnds) {
    // 125 s of ECG (a 2-minute test and 5 s), a 7-second sweep.
    auto g = record(125000);
    EcgPageModel m(*g, 10.9, 2, 1);
    m.setDrawingSize(700, 300);
    EXPECT_EQ(m.position(), 10);  // whole seconds of the start
    EXPECT_EQ(m.positionSamples(), 10000);
    EXPECT_EQ(m.startTimeText(), "10:00");
    struct Step {
        void (EcgPageModel::*move)();
        int position;
        bool back, forward;
    };
    const Step steps[] = {
        {&EcgPageModel::pageForward, 17, true, true},   {&EcgPageModel::forward, 18, true, true},
        {&EcgPageModel::back, 17, true, true},          {&EcgPageModel::pageBack, 10, true, true},
        {&EcgPageModel::first, 0, false, true},         {&EcgPageModel::back, 0, false, true},
        {&EcgPageModel::pageBack, 0, false, true},      {&EcgPageModel::last, 118, true, true},
        {&EcgPageModel::pageForward, 125, true, false}, {&EcgPageModel::forward, 125, true, false},
        {&EcgPageModel::back, 124, true, true},         {&EcgPageModel::pageBack, 117, true, true},
    };
    for (const Step& s : steps) {
        (m.*s.move)();
        SCOPED_TRACE(m.position());
        EXPECT_EQ(m.position(), s.position);
        EXPECT_EQ(m.canGoBack(), s.back);
        EXPECT_EQ(m.canGoForward(), s.forward);
    }
    m.setPosition(1000);
    EXPECT_EQ(m.position(), 125);
    m.setPosition(-4);
    EXPECT_EQ(m.position(), 0);
    // Changing the sweep keeps the page start.
    m.setPosition(40);
    m.setModa(3);
    EXPECT_EQ(m.position(), 40);
    EXPECT_EQ(m.pageStepSeconds(), 12);
}

TEST(EcgPage, OpeningAtOrPastTheEndShowsTheEmptyLastPage) {
    struct Case {
        const char* name;
        int samples;
        double start;
        int position;
        bool back, forward;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"at the end", 125000, 125.0, 125, true, false},
        {"past the end", 125000, 400.2, 125, true, false},
        {"at the start", 125000, 0, 0, false, true},
        {"before the start", 125000, -3.5, 0, false, true},
        {"not a number", 125000, nan, 0, false, true},
        {"a record shorter than a second", 800, 0, 0, false, false},
        {"no record", 0, 12, 0, false, false},
        {"a damaged negative count", -50, 3, 0, false, false},
        {"a count past the stored samples", 9000000, 1e9, 366, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = record(c.samples);
        EcgPageModel m(*g, c.start, 1, 1);
        m.setDrawingSize(600, 300);
        EXPECT_EQ(m.position(), c.position);
        EXPECT_EQ(m.canGoBack(), c.back);
        EXPECT_EQ(m.canGoForward(), c.forward);
        const Page p = m.page();
        if (m.positionSamples() >= m.sampleCount()) {
            EXPECT_TRUE(p.trace.empty());
            EXPECT_EQ(p.lastSample, -1);
        }
        EXPECT_LE(p.lastSample, int(pulvek::kMaxCardio));
    }
    // The tail of a record: the page stops at the last stored sample.
    auto g = record(3500);
    EcgPageModel m(*g, 3, 1, 1);
    m.setDrawingSize(300, 4096);  // 10 samples a pixel
    const Page p = m.page();
    EXPECT_EQ(p.firstSample, 3001);
    EXPECT_EQ(p.lastSample, 3500);
    ASSERT_EQ(p.trace.size(), 51u);  // the start point and one per 10 samples
    EXPECT_EQ(p.trace.back().x, 50);
    // The last stored slot of the group is read and nothing past it.
    auto full = record(9000000);
    EcgPageModel end(*full, 365, 1, 1);
    end.setDrawingSize(300, 4096);
    EXPECT_EQ(end.page().lastSample, int(pulvek::kMaxCardio));
}

TEST(EcgPage, GridTraceAndAmplitude) {
    // W 300 and a 3-second sweep: 10 samples a pixel; H 4096 puts a value v at y = 4096 - v.
    auto g = record(10000);
    for (int i = 1; i <= 10000; ++i) g->CARDIO[std::size_t(i)] = std::int16_t(1000 + i % 7);
    g->CARDIO[10] = 1600;
    g->CARDIO[20] = 3000;
    g->CARDIO[30] = -5000;
    EcgPageModel m(*g, 0, 1, 1);
    m.setDrawingSize(300, 4096);
    Page p = m.page();
    EXPECT_EQ(p.gridRows, (std::vector<int>{1024, 2048, 3072}));
    // A line at each full second: the counter reaches 1000 after pixel columns 99 and 199.
    EXPECT_EQ(p.gridColumns, (std::vector<int>{99, 199}));
    // The trace: the first sample at x 0, then every tenth sample, until the last column.
    ASSERT_EQ(p.trace.size(), 300u);
    EXPECT_EQ(p.trace[0].x, 0);
    EXPECT_EQ(p.trace[0].y, 4096 - 1001);
    EXPECT_EQ(p.trace[1].x, 1);
    EXPECT_EQ(p.trace[1].y, 4096 - 1600);
    EXPECT_EQ(p.trace[2].y, 4096 - 3000);
    EXPECT_EQ(p.trace[3].y, 4096 - 1);  // below the bottom: held at value 1
    EXPECT_EQ(p.trace[4].y, 4096 - (1000 + 40 % 7));
    EXPECT_EQ(p.trace.back().x, 299);
    EXPECT_EQ(p.lastSample, 2990);

    // Amplified four times about 1536: 1600 becomes 1792; 3000 leaves the top (held at 4096).
    m.setModaY(3);
    EXPECT_EQ(m.factor(), 4);
    p = m.page();
    EXPECT_EQ(p.trace[1].y, 4096 - 1792);
    EXPECT_EQ(p.trace[2].y, 0);
    EXPECT_EQ(p.trace[3].y, 4095);

    // A sweep that does not divide evenly keeps one line a second all the same.
    m.setModa(2);
    m.setDrawingSize(701, 300);
    p = m.page();
    ASSERT_EQ(p.gridColumns.size(), 6u);
    for (std::size_t k = 0; k < p.gridColumns.size(); ++k) {
        EXPECT_NEAR(p.gridColumns[k], (k + 1) * 701.0 / 7 - 1, 1);
    }
}

// The electrocardiograph's own recordings (eight counts per µV around 0) would lie along the
// bottom edge with the R waves cut off: they are drawn around their median, divided by the
// smallest power of two that keeps their swing within the page's lower part. A record at the
// page's own scale is drawn as stored (above).
TEST(EcgPage, TheDevicesRecordingsAreBroughtOntoThePage) {
    auto g = record(10000, 200);
    // A complex every 800 samples: R 9600 above the level for 9 samples, S 800 below for 5.
    for (int beat = 400; beat <= 10000 - 20; beat += 800) {
        for (int k = 0; k < 9; ++k) g->CARDIO[std::size_t(beat) + std::size_t(k)] = 9800;
        for (int k = 9; k < 14; ++k) g->CARDIO[std::size_t(beat) + std::size_t(k)] = -600;
    }
    EcgPageModel m(*g, 0, 1, 1);
    EXPECT_EQ(m.scale(), (PageScale{true, 200, 8})) << "9600 / 4 would still pass 1536";
    m.setDrawingSize(10000 / 3, 4096);  // 3 s over 3333 pixels: about one sample a pixel
    const Page p = m.page();
    ASSERT_GT(p.trace.size(), 500u);
    int top = 4096, bottom = 0;
    for (const TracePoint& t : p.trace) {
        top = std::min(top, t.y);
        bottom = std::max(bottom, t.y);
    }
    EXPECT_EQ(top, 4096 - (1536 + 9600 / 8)) << "the R waves inside the page";
    EXPECT_EQ(bottom, 4096 - (1536 - 800 / 8)) << "the S waves above its bottom";
    EXPECT_EQ(p.trace[1].y, 4096 - 1536) << "the level on the page's reference line";

    // Amplified twice, the R waves reach 1536 + 2400; four times, they leave the top.
    m.setModaY(2);
    int top2 = 4096;
    for (const TracePoint& t : m.page().trace) top2 = std::min(top2, t.y);
    EXPECT_EQ(top2, 4096 - (1536 + 2 * 9600 / 8));

    EXPECT_EQ(EcgPageModel(*record(0), 0, 1, 1).scale(), PageScale{}) << "nothing stored";
}

TEST(EcgPage, RMarksByTypeStandBeforeTheStoredSample) {
    // The first interval is stored at sample 1000; then 800, 900, 700 and 600 ms follow.
    auto g = record(10000, 2048, 1000, {{1000, 0}, {800, 3}, {900, 1}, {700, 2}, {600, 7}});
    EcgPageModel m(*g, 0, 1, 1);
    m.setDrawingSize(400, 300);  // 7.5 samples a pixel
    Page p = m.page();
    // Marks at samples 1000, 1800, 2700, 3400 and 4000; the page holds 400 columns, about
    // 3000 samples. Column of sample i: samples drawn before it / 7.5, less 38 / 7.5 = 5.07.
    ASSERT_EQ(markIntervals(p), (std::vector<int>{1, 2, 3}));
    const int expectedX[] = {int(std::trunc(133 - 38 / 7.5)), int(std::trunc(239 - 38 / 7.5)),
                             int(std::trunc(359 - 38 / 7.5))};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(p.marks[k].x, expectedX[k], 1) << k;
    EXPECT_EQ(p.marks[0].pen, MarkPen::Normal);
    EXPECT_EQ(p.marks[1].pen, MarkPen::Premature);
    EXPECT_EQ(p.marks[2].pen, MarkPen::Artefact);

    // The next page starts at 3 s: the walk passes the intervals before it.
    m.setPosition(3);
    p = m.page();
    ASSERT_EQ(markIntervals(p), (std::vector<int>{4, 5}));
    EXPECT_EQ(p.marks[0].pen, MarkPen::Artefact);  // type 2
    EXPECT_EQ(p.marks[1].pen, MarkPen::Normal);    // an unknown type: the trace pen
}

TEST(EcgPage, MarksNearTheLeftEdge) {
    // 10 samples a pixel: a mark stands 3.8 columns left of its sample's column and is drawn
    // only right of column 0.
    struct Case {
        int firstSample;
        std::vector<int> intervals;
    };
    // The second interval, 800 ms later, stands well inside the page each time.
    const Case cases[] = {
        {1020, {2}},     // column 1: x = -2
        {1050, {2}},     // column 4: x = 0
        {1060, {1, 2}},  // column 5: x = 1
        {1000, {2}},     // exactly at the page start: passed over, the next one still drawn
        {999, {2}},      // before the page start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstSample);
        auto g = record(10000, 2048, c.firstSample, {{600, 0}, {800, 0}});
        EcgPageModel m(*g, 1, 1, 1);
        m.setDrawingSize(300, 300);
        EXPECT_EQ(markIntervals(m.page()), c.intervals);
    }
}

TEST(EcgPage, TheLastMarkIsDrawnAndNothingPastTheListIsRead) {
    // A full list: 1250 intervals of 290 ms, the first stored at 290, the last at 362,500.
    std::vector<std::pair<int, int>> full(pulvek::kMaxRR, {290, 0});
    full.back().second = 3;
    auto g = record(366000, 2048, 290, full);
    EcgPageModel m(*g, 360, 1, 1);
    m.setDrawingSize(400, 300);
    Page p = m.page();
    ASSERT_FALSE(p.marks.empty());
    EXPECT_EQ(p.marks.back().interval, 1250);
    EXPECT_EQ(p.marks.back().pen, MarkPen::Premature);
    // A page after the last mark has none.
    m.setPosition(363);
    EXPECT_TRUE(m.page().marks.empty());

    // A damaged count larger than the list: the list's 1250 intervals are all there is.
    g->N_RR_M = 40000;
    EcgPageModel damaged(*g, 360, 1, 1);
    damaged.setDrawingSize(400, 300);
    EXPECT_EQ(damaged.page().marks.back().interval, 1250);
    g->N_RR_M = -2;
    EcgPageModel none(*g, 0, 1, 1);
    none.setDrawingSize(400, 300);
    EXPECT_TRUE(none.page().marks.empty());
}

TEST(EcgPage, CrossReadouts) {
    auto g = record(125000);
    EcgPageModel m(*g, 2, 1, 1);
    m.setDrawingSize(300, 4096);  // 10 samples a pixel
    struct Case {
        int cx, cy, rx, ry;
        const char *time, *dtime, *height, *dheight;
    };
    const Case cases[] = {
        // 150 px = 1.5 s after the page start at 2 s; 100 px = 1 s after the reference.
        {150, 1024, 50, 4096, "   3.500", "   1.000", "75", "75"},
        {20, 2048, 50, 1024, "   2.200", "  -0.300", "50", "-25"},
        {0, 4096, 0, 4096, "   2.000", "   0.000", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const CrossReadouts r = crossReadouts(m, c.cx, c.cy, c.rx, c.ry);
        EXPECT_EQ(r.time, c.time);
        EXPECT_EQ(r.deltaTime, c.dtime);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.deltaHeight, c.dheight);
    }
    // Halves of a percent round away from zero.
    m.setDrawingSize(300, 200);
    EXPECT_EQ(crossReadouts(m, 0, 199, 0, 198).height, "1");
    EXPECT_EQ(crossReadouts(m, 0, 199, 0, 198).deltaHeight, "-1");
    EcgPageModel sizeless(*g, 0, 1, 1);
    EXPECT_EQ(crossReadouts(sizeless, 1, 1, 0, 0).time, "");
}

TEST(EcgPage, MarksAreDrawnInTheColoursOfTheirBeatTypes) {
    coreApp();

    auto g = record(10000, 2048, 500, {{500, 0}, {400, 3}, {600, 1}, {500, 2}});
    EcgPageModel m(*g, 0, 1, 1);
    m.setDrawingSize(300, 200);
    const Page p = m.page();
    ASSERT_EQ(p.marks.size(), 4u);
    QImage image(310, 210, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPoint origin(2, 2);
    paintPage(painter, p, origin, m.width(), m.height());
    painter.end();
    const EcgColours c;
    const QColor expected[] = {c.normal, c.premature, c.artefact, c.artefact};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const QPoint at = origin + QPoint(p.marks[k].x, 0);
        EXPECT_EQ(image.pixelColor(at + QPoint(0, 200 - 1)), expected[k]);
        EXPECT_EQ(image.pixelColor(at + QPoint(0, 200 - 10)), expected[k]);
        EXPECT_EQ(image.pixelColor(at + QPoint(0, 200 - 11)), c.background);
    }
    // The trace at half height (2048 of 4096), the grid, and the background around them.
    EXPECT_EQ(image.pixelColor(origin + QPoint(50, 100)), c.normal);
    EXPECT_EQ(image.pixelColor(origin + QPoint(50, p.gridRows[0])), c.grid);
    EXPECT_EQ(image.pixelColor(origin + QPoint(p.gridColumns[0], 20)), c.grid);
    EXPECT_EQ(image.pixelColor(origin + QPoint(50, 20)), c.background);
    EXPECT_EQ(image.pixelColor(QPoint(1, 1)), QColor(Qt::white));  // outside the drawing
}
