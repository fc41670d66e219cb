// The scattergram, chaosgram and regulation staircase: their geometry by hand and pixel probes
// on rendered images.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "core_app.h"
#include "korvan/examview/scatter.h"
#include "korvan/examview/staircase.h"

using namespace korvan::examview;

namespace {

class Figures : public ::testing::Test {
  protected:
    void SetUp() override { coreApp(); }
};

const QColor kYellow(255, 255, 0), kGrey(128, 128, 128), kWhite(255, 255, 255), kBlack(0, 0, 0),
    kChaosLine(128, 128, 64), kRed(255, 0, 0), kBlue(0, 0, 255);
const QColor kLightGreen(183, 255, 183), kLightYellow(255, 255, 128), kLightPink(255, 223, 223);

// A group whose corrected series gives these scattergram rows (x in ms, then the two ratios).
std::unique_ptr<pulvek::KorvanGroup> scatterGroup(
    std::initializer_list<std::array<double, 3>> rows) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    std::size_t i = 1;
    for (const auto& r : rows) {
        g->SCATTER[i][1] = r[0];
        g->SCATTER[i][2] = r[1];
        g->SCATTER[i][3] = r[2];
        ++i;
    }
    g->N_RR_V = std::int32_t(rows.size()) + 1;  // rows 1 .. N_RR_V - 1
    return g;
}

int count(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
}

}  // namespace

TEST_F(Figures, ScattergramOnItsFixedScales) {
    // Area 600 x 400: frame origin (50, 50), 500 wide, 300 tall; x 500..1500 ms, y 0.7..1.3.
    auto g = scatterGroup({{1000, 0, 1.0}, {600, 0, 0.8}, {1550, 0, 1.0}});
    g->SCATTER[4] = g->SCATTER[1];  // a row past N_RR_V - 1: not drawn
    g->SCATTER[4][1] = 1400;
    const QSize area(600, 400);
    const ScatterFigure f = scatterFigure(*g, ScatterKind::Scattergram, area);
    EXPECT_EQ(f.x, 50);
    EXPECT_EQ(f.y, 50);
    EXPECT_EQ(f.width, 500);
    EXPECT_EQ(f.height, 300);
    EXPECT_EQ(f.xAxis.divisions, 10);
    EXPECT_EQ(f.yAxis.divisions, 6);
    ASSERT_EQ(f.points.size(), 3u);
    // By hand: 1000 ms is half way, x = 50 + 250; ratio 1.0 is half way up, y = 350 - 150;
    // 600 ms and 0.8 are a tenth and a sixth in; 1550 ms lies 25 pixels past the axis's end.
    // Positions are whole pixels, truncated, so a quotient a hair short loses one.
    const QPoint expected[] = {{300, 200}, {100, 300}, {575, 200}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(f.points[i].x(), expected[i].x(), 1);
        EXPECT_NEAR(f.points[i].y(), expected[i].y(), 1);
    }

    const QImage image = renderScatter(f, area);
    for (const QPoint& p : expected)
        EXPECT_EQ(image.pixelColor(p), kYellow) << p.x() << "," << p.y();
    // Black borders around the 5-pixel marks.
    EXPECT_EQ(image.pixelColor(f.points[0] + QPoint(-2, 0)), kBlack);
    EXPECT_EQ(image.pixelColor(f.points[0] + QPoint(-3, -3)), kWhite);
    // Grid lines every 100 ms and every 0.1, grey; the axes black.
    EXPECT_EQ(image.pixelColor(100, 120), kGrey);
    EXPECT_EQ(image.pixelColor(500, 120), kGrey);
    EXPECT_EQ(image.pixelColor(320, 100), kGrey);
    EXPECT_EQ(image.pixelColor(50, 120), kBlack);
    EXPECT_EQ(image.pixelColor(320, 350), kBlack);
    // Only the three marks are yellow (the row past the count is not drawn).
    EXPECT_EQ(count(image, kYellow),
              3 * count(renderScatter(scatterFigure(*scatterGroup({{1000, 0, 1.0}}),
                                                    ScatterKind::Scattergram, area),
                                      area),
                        kYellow));
}

TEST_F(Figures, ChaosgramBoundsMoveOutToTenthsWithAMargin) {
    struct Case {
        const char* name;
        double lo, hi;
        double min, max;
        int divisions;
    };
    const Case cases[] = {
        {"inside tenths", 0.83, 1.17, 0.8, 1.2, 4},
        {"exactly on tenths", 0.8, 1.2, 0.7, 1.3, 6},
        {"rounded the other way", 0.86, 1.14, 0.8, 1.2, 4},
        {"one point", 1.0, 1.0, 0.9, 1.1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = scatterGroup({{0, c.lo, c.hi}, {0, c.hi, c.lo}});
        const ScatterFigure f = scatterFigure(*g, ScatterKind::Chaosgram, QSize(620, 400));
        EXPECT_EQ(f.width, 500);
        EXPECT_NEAR(f.xAxis.min, c.min, 1e-12);
        EXPECT_NEAR(f.xAxis.max, c.max, 1e-12);
        EXPECT_NEAR(f.yAxis.min, c.min, 1e-12);
        EXPECT_NEAR(f.yAxis.max, c.max, 1e-12);
        EXPECT_EQ(f.xAxis.divisions, c.divisions);
        EXPECT_EQ(f.yAxis.divisions, c.divisions);
    }
    EXPECT_EQ(scatterLabel(0.7 + 1 * (1.3 - 0.7) / 6), "0.8");
    EXPECT_EQ(scatterLabel(500 + 1000.0 * 3 / 10), "800");
    EXPECT_EQ(scatterLabel(0.7 + 3 * (1.3 - 0.7) / 6), "1");
}

TEST_F(Figures, ChaosgramJoinsThePointsInTimeOrderUnderTheMarks) {
    // From (0.8, 0.8) at the bottom left to (1.2, 1.2) at the top right of a 0.7 .. 1.3 scale.
    auto g = scatterGroup({{0, 0.8, 0.8}, {0, 1.2, 1.2}});
    const QSize area(620, 400);
    const ScatterFigure f = scatterFigure(*g, ScatterKind::Chaosgram, area);
    EXPECT_EQ(f.pointSize, 7);
    const QImage image = renderScatter(f, area);
    const QPoint mid = (f.points[0] + f.points[1]) / 2;
    bool lineFound = false;
    for (int dy = -1; dy <= 1; ++dy)
        lineFound |= image.pixelColor(mid + QPoint(0, dy)) == kChaosLine;
    EXPECT_TRUE(lineFound);
    EXPECT_EQ(image.pixelColor(f.points[0]), kYellow);
    EXPECT_EQ(image.pixelColor(f.points[1]), kYellow);
    EXPECT_EQ(image.pixelColor(f.points[1] + QPoint(3, 0)), kBlack);  // 7-pixel mark's border
}

TEST_F(Figures, FewerThanTwoIntervalsDrawAxesWithoutPoints) {
    for (std::int32_t n : {0, 1, -7}) {
        SCOPED_TRACE(n);
        auto g = std::make_unique<pulvek::KorvanGroup>();
        g->N_RR_V = n;
        g->SCATTER[1] = {};
        g->SCATTER[1][1] = 1000;
        g->SCATTER[1][3] = 1.0;
        const QSize area(620, 400);
        // The scattergram keeps its grid.
        const ScatterFigure s = scatterFigure(*g, ScatterKind::Scattergram, area);
        EXPECT_TRUE(s.points.empty());
        const QImage si = renderScatter(s, area);
        EXPECT_EQ(count(si, kYellow), 0);
        EXPECT_GT(count(si, kGrey), 0);
        // The chaosgram keeps its start values as extremes, so it has no grid at all.
        const ScatterFigure c = scatterFigure(*g, ScatterKind::Chaosgram, area);
        EXPECT_TRUE(c.points.empty());
        EXPECT_NEAR(c.xAxis.min, 9999.9, 1e-9);
        EXPECT_NEAR(c.xAxis.max, 0.1, 1e-12);
        EXPECT_LT(c.xAxis.divisions, 2);
        const QImage ci = renderScatter(c, area);
        EXPECT_EQ(count(ci, kGrey), 0);
        EXPECT_EQ(ci.pixelColor(c.x, c.y + 100), kBlack);
    }
}

TEST_F(Figures, DamagedScattergramRowsAreNotReadOrDrawn) {
    auto g = scatterGroup({{1000, 1.0, 1.0}, {std::nan(""), 1.0, 1.0}, {1e300, 1e300, -1e300}});
    g->N_RR_V = 100000;  // more than the group holds: counted as its 1250 intervals
    const ScatterFigure s = scatterFigure(*g, ScatterKind::Scattergram, QSize(600, 400));
    // Rows 1 .. 1249; the row with a value that is no number is left out, the zero rows
    // stand at 0 ms, far left of the frame.
    EXPECT_EQ(s.points.size(), 1250u - 2);
    const ScatterFigure c = scatterFigure(*g, ScatterKind::Chaosgram, QSize(620, 400));
    EXPECT_EQ(c.points.size(), 1250u - 1);
    // Drawing a huge scale draws no grid instead of millions of lines.
    const QImage image = renderScatter(c, QSize(620, 400));
    EXPECT_EQ(image.size(), QSize(620, 400));
}

TEST_F(Figures, StaircaseMarksTheStepOfTheCriteriaSumInRedOrBlue) {
    struct Case {
        std::uint32_t pars;
        std::array<std::int32_t, 5> nsr;
        int step;  // 0: none
        QColor border;
        QColor band;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, 1, kRed, kLightGreen},
        {1, {0, -1, 0, 0, 0}, 1, kBlue, kLightGreen},
        {3, {1, 1, 1, 0, 0}, 3, kRed, kLightGreen},
        {4, {2, -1, -1, 1, 1}, 4, kRed, kLightYellow},
        {7, {-2, -2, -1, 1, 1}, 7, kBlue, kLightYellow},
        {8, {2, 2, 2, 2, -8}, 8, kRed, kLightPink},
        {10, {-2, -2, -2, -2, -2}, 10, kBlue, kLightPink},
        {11, {2, 2, 2, 2, 2}, 0, kGrey, kWhite},
    };
    const int X0 = kStairX0, Y0 = kStairY0;
    const StateBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pars);
        auto g = std::make_unique<pulvek::KorvanGroup>();
        g->PARS = c.pars;
        for (std::size_t k = 0; k < 5; ++k) g->NSR[k + 1] = c.nsr[k];
        const StairMark m = stairMark(*g);
        EXPECT_EQ(m.step, c.step);
        const QImage image = renderStaircase(m, QSize(800, 480));
        for (int i = 1; i <= 10; ++i) {
            SCOPED_TRACE(i);
            const int d = 20 * (i - 1);
            const bool marked = i == c.step;
            // The square's left border, two pixels wide on the marked step.
            EXPECT_EQ(image.pixelColor(X0 + d, Y0 + d + 10), marked ? c.border : kGrey);
            EXPECT_EQ(image.pixelColor(X0 + d + 1, Y0 + d + 10), marked ? c.border : kWhite);
        }
        // The state box, and the two pointer boxes, in the band's colour.
        EXPECT_EQ(image.pixelColor(box.rect().left() + 2, box.rect().top() + 2), c.band);
        if (c.step) {
            const int d = 20 * (c.step - 1);
            EXPECT_EQ(image.pixelColor(X0 + 202, Y0 + d + 2), c.band);
            const int groupTop = c.step <= 3 ? 0 : c.step <= 5 ? 60 : c.step <= 7 ? 100 : 140;
            EXPECT_EQ(image.pixelColor(X0 + 539, Y0 + groupTop + 2), c.band);
            // The pointer runs up from the marked square's middle to the state box.
            EXPECT_EQ(image.pixelColor(X0 + d + 10, Y0 - 8), kBlack);
            EXPECT_EQ(image.pixelColor(X0 + d + 13, Y0 - 8), kWhite);
        } else {
            EXPECT_TRUE(m.stateText.isEmpty());
        }
    }
}

TEST_F(Figures, StaircaseGroupBoxesSpanTheirGroups) {
    // Steps 4 and 5 (s 3 and 4) form a group of two rows: its box is 41 tall; steps 1 to 3 a
    // group of three rows, 61 tall.
    struct Case {
        std::uint32_t pars;
        int top, height;
    };
    const Case cases[] = {{2, 0, 61}, {5, 60, 41}, {6, 100, 41}, {9, 140, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pars);
        auto g = std::make_unique<pulvek::KorvanGroup>();
        g->PARS = c.pars;
        const StairMark m = stairMark(*g);
        const QImage image = renderStaircase(m, QSize(800, 480));
        const int x = kStairX0 + 700;
        const int top = kStairY0 + c.top;
        EXPECT_EQ(image.pixelColor(x, top + 2), m.band);
        EXPECT_EQ(image.pixelColor(x, top + c.height - 2), m.band);
        EXPECT_NE(image.pixelColor(x, top - 2), m.band);
        EXPECT_NE(image.pixelColor(x, top + c.height + 2), m.band);
    }
}

TEST_F(Figures, StaircaseStateTexts) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->PARS = 6;
    const StairMark m = stairMark(*g);
    EXPECT_EQ(m.s, 5);
    EXPECT_EQ(m.groupStep, 6);
    EXPECT_EQ(m.stateText, "Перенапряжение регуляторных механизмов");
    g->PARS = 0;
    EXPECT_EQ(stairMark(*g).stateText, "Оптимальный уровень регуляции");
    g->PARS = 10;
    EXPECT_EQ(stairMark(*g).stateText, "Срыв механизмов регуляции");
}
