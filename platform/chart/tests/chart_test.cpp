// The chart drawing: pixel probes on rendered images (column colours, heights against the
// scale, the fixed maximum, the band), the layout of clusters, degenerate data, tip texts and
// picture files.

#include "platform/chart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "platform/testing/qstring_print.h"
#include "test_app.h"

using namespace platform::chart;

namespace {

class ChartTest : public ::testing::Test {
  protected:
    void SetUp() override { testApp(); }
};

const QColor kRed(255, 0, 0), kGreen(0, 250, 0), kBlue(45, 123, 253), kYellow(255, 255, 0),
    kViolet(128, 0, 255);

QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(int(x), int(y));
}

Chart flat(Kind kind = Kind::Columns) {
    Chart c;
    c.kind = kind;
    c.threeD = false;
    c.valueGrid = false;
    c.categoryGrid = false;
    return c;
}

}  // namespace

TEST_F(ChartTest, EachColumnIsDrawnInItsOwnColourInTheOrderAdded) {
    Chart c = flat();
    const QColor colours[] = {kRed, kGreen, kBlue, kYellow, kViolet};
    for (int i = 0; i < 5; ++i) c.add(10 + i, colours[i], "c", "all");
    const QSize size(400, 220);
    const QImage image = render(c, size);
    const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    ASSERT_EQ(L.bars.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QRectF& r = L.bars[std::size_t(i)];
        ASSERT_FALSE(r.isNull());
        EXPECT_EQ(pixel(image, r.center().x(), r.center().y()), colours[i]);
        if (i > 0) {
            EXPECT_GT(r.left(), L.bars[std::size_t(i - 1)].right() - 1);
        }
    }
}

TEST_F(ChartTest, HeightsFollowTheAutomaticScaleFromZero) {
    // 10, 20, 40: the scale steps by 10 (a fifth of 40 is 8, the next round step), so the
    // top is 40 and the columns stand at a quarter, a half and the whole height.
    Chart c = flat();
    c.add(10, kRed, "a", "x");
    c.add(20, kRed, "b", "x");
    c.add(40, kRed, "c", "x");
    const Layout L = layout(c, QRectF(0, 0, 300, 250));
    EXPECT_EQ(L.low, 0);
    EXPECT_EQ(L.high, 40);
    EXPECT_EQ(L.ticks, (std::vector<double>{0, 10, 20, 30, 40}));
    const double h = L.plot.height();
    EXPECT_NEAR(L.bars[0].height(), h / 4, 1);
    EXPECT_NEAR(L.bars[1].height(), h / 2, 1);
    EXPECT_EQ(L.bars[2].top(), L.plot.top());
    for (const QRectF& r : L.bars) EXPECT_EQ(r.bottom(), L.plot.bottom());
}

// Values close together far from zero still stand on zero, so that their small differences
// look small: positive values never get a floor above zero, negative ones never a ceiling
// below it.
TEST_F(ChartTest, ValuesCloseTogetherFarFromZeroStandOnZero) {
    struct Case {
        std::vector<double> values;
        double low, high;
    };
    // By hand: a fifth of 50.01 is 10.002, the next round step 20, so the top is 60; a fifth
    // of 860 is 172, step 200, top 1000; mirrored for the negative ones.
    const Case cases[] = {{{49.98, 50.0, 50.01}, 0, 60},
                          {{800.0, 740.0, 860.0, 0.0}, 0, 1000},
                          {{-49.98, -50.01}, -60, 0},
                          {{-740.0, -860.0}, -1000, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.values.front());
        Chart c = flat();
        for (double v : k.values) c.add(v, kGreen, "RR - интервал", "RR");
        const Layout L = layout(c, QRectF(0, 0, 400, 300));
        EXPECT_EQ(L.low, k.low);
        EXPECT_EQ(L.high, k.high);
        // Each column's height is its value against the whole scale, so columns of nearly
        // equal values are nearly equal.
        for (std::size_t i = 0; i < k.values.size(); ++i) {
            if (k.values[i] == 0) {
                EXPECT_TRUE(L.bars[i].isNull());
                continue;
            }
            EXPECT_NEAR(L.bars[i].height(),
                        L.plot.height() * std::fabs(k.values[i]) / (k.high - k.low), 1);
        }
    }
}

// A column's mark stands centred under it, between the plot and the cluster captions, and
// is drawn there.
TEST_F(ChartTest, MarksStandUnderTheirColumnsAboveTheCaptions) {
    Chart c = flat();
    c.add(10, kGreen, "a", "Гистограмма", "0.30с");
    c.add(20, kGreen, "b", "Гистограмма");
    c.add(30, kGreen, "c", "Гистограмма", "0.40с");
    const QSize size(400, 260);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const Layout L = layout(c, area);
    ASSERT_EQ(L.marks.size(), 3u);
    EXPECT_TRUE(L.marks[1].isNull()) << "no mark given";
    EXPECT_GT(L.markRow, 0);
    const QImage image = render(c, size);
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        const QRectF& m = L.marks[i];
        ASSERT_FALSE(m.isNull());
        EXPECT_NEAR(m.center().x(), L.cells[i].center().x(), 1);
        EXPECT_GE(m.top(), L.plot.bottom());
        EXPECT_LE(m.bottom(), L.plot.bottom() + L.markRow);
        int ink = 0;
        for (int y = int(m.top()); y < int(m.bottom()); ++y)
            for (int x = int(m.left()); x < int(m.right()); ++x)
                if (image.pixelColor(x, y) != c.background) ++ink;
        EXPECT_GT(ink, 10) << "the mark's text is drawn";
    }
    // The same chart without marks keeps its plot taller by the row of marks.
    Chart bare = c;
    for (Column& col : bare.columns) col.mark.clear();
    const Layout B = layout(bare, area);
    EXPECT_EQ(B.markRow, 0);
    EXPECT_EQ(B.plot.bottom() - L.plot.bottom(), L.markRow);
}

// Marks that do not fit side by side are thinned evenly, and both ends stay named; where
// there is room every mark is drawn.
TEST_F(ChartTest, CrowdedMarksAreThinnedEvenlyKeepingBothEnds) {
    Chart c = flat();
    for (int i = 1; i <= 28; ++i) c.add(i, kGreen, "", "x", QStringLiteral("%1.05с").arg(i));
    struct Case {
        double width;
        bool all;
    };
    for (const Case k : {Case{2400, true}, Case{500, false}, Case{260, false}}) {
        SCOPED_TRACE(k.width);
        const Layout L = layout(c, QRectF(0, 0, k.width, 240));
        std::vector<std::size_t> drawn;
        for (std::size_t i = 0; i < L.marks.size(); ++i)
            if (!L.marks[i].isNull()) drawn.push_back(i);
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_EQ(drawn.front(), 0u);
        EXPECT_EQ(drawn.back(), 27u);
        EXPECT_EQ(drawn.size() == 28, k.all);
        for (std::size_t j = 1; j < drawn.size(); ++j) {
            EXPECT_GT(L.marks[drawn[j]].left(), L.marks[drawn[j - 1]].right()) << "overlap";
            // Evenly: the same stride throughout but for the last one.
            if (j + 1 < drawn.size()) {
                EXPECT_EQ(drawn[j] - drawn[j - 1], drawn[1] - drawn[0]);
            }
        }
    }
}

TEST_F(ChartTest, FixedMaximumIsTheTopOfTheScaleAndCutsTallerColumns) {
    Chart c = flat();
    c.fixedMax = 50;
    c.add(25, kGreen, "half", "a");
    c.add(50, kBlue, "max", "b");
    c.add(80, kRed, "over", "c");
    const QSize size(360, 240);
    const QImage image = render(c, size);
    const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_EQ(L.high, 50);
    const double top = L.plot.top(), mid = L.plot.top() + L.plot.height() / 2;
    // The column at the maximum and the one above it both reach the frame's top and no
    // further.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const double x = L.bars[std::size_t(i)].center().x();
        EXPECT_EQ(pixel(image, x, top + 2), c.columns[std::size_t(i)].colour);
        EXPECT_EQ(pixel(image, x, top - 2), c.background);
    }
    // Half the maximum stands at half the height.
    const double x0 = L.bars[0].center().x();
    EXPECT_EQ(pixel(image, x0, mid + 2), kGreen);
    EXPECT_EQ(pixel(image, x0, mid - 2), c.background);

    // Another chart with the same maximum puts the same value at the same height, whatever
    // else it holds: the two channel charts share one scale.
    Chart other = flat();
    other.fixedMax = 50;
    other.add(25, kGreen, "half", "a");
    other.add(5, kGreen, "small", "b");
    other.add(1, kGreen, "tiny", "c");
    const Layout L2 = layout(other, QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_EQ(L2.bars[0].top(), L.bars[0].top());
}

TEST_F(ChartTest, AFixedMaximumAtOrBelowTheLowEndIsIgnored) {
    // -4 and 5 with a maximum of -10: the scale is the automatic one, by hand a fifth of 9
    // rounded to a step of 2, from -4 to 6.
    for (double fixed : {-10.0, -4.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(fixed);
        Chart c = flat();
        c.fixedMax = fixed;
        c.add(-4, kRed, "a", "a");
        c.add(5, kRed, "b", "b");
        const Layout L = layout(c, QRectF(0, 0, 300, 200));
        EXPECT_EQ(L.low, -4);
        EXPECT_EQ(L.high, 6);
    }
    // Zero is a usable top above negative values.
    Chart neg = flat();
    neg.fixedMax = 0;
    neg.add(-4, kRed, "a", "a");
    const Layout L = layout(neg, QRectF(0, 0, 300, 200));
    EXPECT_EQ(L.low, -4);
    EXPECT_EQ(L.high, 0);
}

TEST_F(ChartTest, DegenerateDataDrawsAnEmptyFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> values;
        std::optional<double> fixedMax;
    };
    const Case cases[] = {
        {"no columns", {}, std::nullopt},
        {"all zero", {0, 0, 0, 0}, std::nullopt},
        {"one zero", {0}, std::nullopt},
        {"all zero with a zero maximum", {0, 0}, 0.0},
        {"not finite", {nan, inf, -inf}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (Kind kind : {Kind::Columns, Kind::HorizontalBars}) {
            Chart c;  // 3-D and grids on, as the charts are shown
            c.kind = kind;
            c.fixedMax = k.fixedMax;
            for (double v : k.values) c.add(v, kRed, "n", "one");
            const QSize size(300, 200);
            const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
            EXPECT_TRUE(L.empty);
            EXPECT_TRUE(L.ticks.empty());
            for (const QRectF& r : L.bars) EXPECT_TRUE(r.isNull());
            ASSERT_FALSE(L.plot.isNull());
            const QImage image = render(c, size);
            const QRect inside = L.plot.toRect().adjusted(1, 1, -2, -2);
            int others = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    others += image.pixelColor(x, y) != c.background;
            EXPECT_EQ(others, 0);
            // The frame itself is there.
            EXPECT_NE(image.pixelColor(L.plot.toRect().left(), int(L.plot.center().y())),
                      c.background);
        }
    }
}

TEST_F(ChartTest, OneColumnIsDrawnAgainstAScaleFromZero) {
    struct Case {
        double value;
        double low, high;
    };
    // By hand: a fifth of 7 is 1.4, rounded up to a step of 2, so the top is 8; a fifth of
    // 0.3 is 0.06, step 0.1, top 0.3; -3: step 1, from -3 to 0.
    const Case cases[] = {{7, 0, 8}, {0.3, 0, 0.3}, {-3, -3, 0}, {1e-7, 0, 1e-7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        Chart c = flat();
        c.add(k.value, kGreen, "only", "01.02.2024");
        const QSize size(240, 200);
        const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
        EXPECT_FALSE(L.empty);
        EXPECT_NEAR(L.low, k.low, 1e-12);
        EXPECT_NEAR(L.high, k.high, 1e-12);
        ASSERT_FALSE(L.bars[0].isNull());
        EXPECT_NEAR(L.bars[0].height(), L.plot.height() * std::fabs(k.value) / (k.high - k.low), 1);
        const QImage image = render(c, size);
        EXPECT_EQ(pixel(image, L.bars[0].center().x(), L.bars[0].center().y()), kGreen);
    }
}

TEST_F(ChartTest, NegativeColumnsHangFromTheZeroLine) {
    Chart c = flat();
    c.add(10, kGreen, "up", "a");
    c.add(-10, kRed, "down", "b");
    const Layout L = layout(c, QRectF(0, 0, 300, 300));
    EXPECT_EQ(L.low, -10);
    EXPECT_EQ(L.high, 10);
    EXPECT_EQ(L.bars[0].bottom(), L.bars[1].top());
    EXPECT_NEAR(L.bars[1].top(), L.plot.top() + L.plot.height() / 2, 1);
    EXPECT_EQ(L.bars[1].bottom(), L.plot.bottom());
}

TEST_F(ChartTest, ColumnsJoinTheClusterOfTheirCaptionAndClustersTakeTheirOrder) {
    // "a", "b", "a", "c": the third column joins cluster "a", so it stands second.
    struct Case {
        ClusterOrder order;
        std::vector<QString> captions;
        std::vector<int> columnOrder;
    };
    const Case cases[] = {
        {ClusterOrder::Added, {"a", "b", "c"}, {0, 2, 1, 3}},
        {ClusterOrder::Reversed, {"c", "b", "a"}, {3, 1, 0, 2}},
        {ClusterOrder::ByCaption, {"a", "b", "c"}, {0, 2, 1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.order));
        Chart c = flat();
        c.clusterOrder = k.order;
        // Captions added out of alphabetical order would show ByCaption's sorting: "c" first.
        c.add(1, kRed, "1", "a");
        c.add(2, kRed, "2", "b");
        c.add(3, kRed, "3", "a");
        c.add(4, kRed, "4", "c");
        const Layout L = layout(c, QRectF(0, 0, 400, 200));
        std::vector<QString> captions;
        std::vector<int> order;
        for (const ClusterBox& b : L.clusters) {
            captions.push_back(b.caption);
            order.insert(order.end(), b.columns.begin(), b.columns.end());
        }
        EXPECT_EQ(captions, k.captions);
        EXPECT_EQ(order, k.columnOrder);
        for (std::size_t j = 1; j < order.size(); ++j)
            EXPECT_LT(L.cells[std::size_t(order[j - 1])].left(),
                      L.cells[std::size_t(order[j])].left());
    }
    Chart sorted = flat();
    sorted.clusterOrder = ClusterOrder::ByCaption;
    sorted.add(1, kRed, "1", "c");
    sorted.add(2, kRed, "2", "a");
    const Layout L = layout(sorted, QRectF(0, 0, 400, 200));
    EXPECT_EQ(L.clusters[0].caption, "a");
    EXPECT_EQ(L.clusters[0].columns, std::vector<int>{1});
}

TEST_F(ChartTest, HorizontalBarsStackFromTheBottomSoReversedPutsTheFirstAtTheTop) {
    Chart c = flat(Kind::HorizontalBars);
    c.clusterOrder = ClusterOrder::Reversed;
    c.add(30, kRed, "Тип А", "Тип А");
    c.add(60, kGreen, "Тип В", "Тип В");
    const QSize size(300, 160);
    const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    ASSERT_FALSE(L.bars[0].isNull());
    EXPECT_LT(L.bars[0].center().y(), L.bars[1].center().y());
    // Bars grow to the right from the left edge of the plot: 60 of a 0..60 scale is the width.
    EXPECT_EQ(L.bars[1].left(), L.plot.left());
    EXPECT_EQ(L.bars[1].right(), L.plot.right());
    EXPECT_NEAR(L.bars[0].width(), L.plot.width() / 2, 1);
    const QImage image = render(c, size);
    EXPECT_EQ(pixel(image, L.bars[0].center().x(), L.bars[0].center().y()), kRed);
    EXPECT_EQ(pixel(image, L.bars[1].center().x(), L.bars[1].center().y()), kGreen);
}

TEST_F(ChartTest, TheBandIsDrawnBehindTheColumnsWithinTheScale) {
    Chart c = flat();
    const QColor band(200, 255, 200);
    c.band = Band{10, 20, band};
    c.add(0, kRed, "empty slot", "a");
    c.add(40, kRed, "tall", "b");
    const QSize size(300, 250);
    const QImage image = render(c, size);
    const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    const double x = L.cells[0].center().x();
    const auto yOf = [&](double v) { return L.plot.bottom() - v / 40 * L.plot.height(); };
    EXPECT_EQ(pixel(image, x, yOf(15)), band);
    EXPECT_EQ(pixel(image, x, yOf(25)), c.background);
    EXPECT_EQ(pixel(image, x, yOf(5)), c.background);
    // The column covers the band.
    EXPECT_EQ(pixel(image, L.bars[1].center().x(), yOf(15)), kRed);

    // A band reaching past the scale is cut at the frame: no pixel outside the plot.
    c.band = Band{30, 1e6, band};
    const QImage cut = render(c, size);
    EXPECT_EQ(pixel(cut, x, yOf(35)), band);
    EXPECT_EQ(pixel(cut, x, L.plot.top() - 2), c.background);
}

TEST_F(ChartTest, ThreeDimensionalLookKeepsTheFrontFaceInTheColumnColour) {
    Chart c;
    c.add(10, kYellow, "a", "a");
    c.add(20, kBlue, "b", "b");
    const QSize size(300, 200);
    const Layout L = layout(c, QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_GT(L.depth, 0);
    const QImage image = render(c, size);
    const QRectF& r = L.bars[1];
    EXPECT_EQ(pixel(image, r.center().x(), r.center().y()), kBlue);
    // The top face above the front, shifted right by the depth, is a lighter shade.
    const QColor top = pixel(image, r.center().x() + L.depth / 2, r.top() - L.depth / 2);
    EXPECT_NE(top, kBlue);
    EXPECT_NE(top, c.background);
}

TEST_F(ChartTest, HitTestsFindTheColumnUnderAPoint) {
    Chart c = flat();
    for (int i = 0; i < 6; ++i) c.add(i == 3 ? 0 : 5, kRed, "c", "all");
    const QRectF area(0, 0, 320, 200);
    const Layout L = layout(c, area);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columnAt(c, area, L.cells[std::size_t(i)].center()), i);
    }
    // A zero column is found over its whole stretch, so its tip and drill-down work.
    EXPECT_EQ(columnAt(c, area, QPointF(L.cells[3].center().x(), L.plot.bottom() - 3)), 3);
    EXPECT_EQ(columnAt(c, area, QPointF(1, 1)), -1);
    EXPECT_EQ(columnAt(c, area, QPointF(L.plot.center().x(), L.plot.bottom() + 3)), -1);
}

TEST_F(ChartTest, CaptionsThatDoNotFitStandUpright) {
    Chart c = flat();
    for (int i = 0; i < 30; ++i)
        c.add(i + 1, kGreen, "n", QString("%1.02.2024").arg(i + 1, 2, 10, QChar('0')));
    EXPECT_TRUE(layout(c, QRectF(0, 0, 400, 300)).rotatedCaptions);
    EXPECT_FALSE(layout(c, QRectF(0, 0, 3000, 300)).rotatedCaptions);
    c.clusterCaptions = false;
    EXPECT_FALSE(layout(c, QRectF(0, 0, 400, 300)).rotatedCaptions);
}

TEST_F(ChartTest, TipTextsNameSeriesColumnAndValue) {
    Chart c;
    c.seriesName = "Корванограмма";
    c.add(812, kGreen, "RR - интервал", "RR - интервалы");
    c.add(0.035, kGreen, "RR - интервал", "RR - интервалы");
    EXPECT_EQ(tipText(c, 0), "Корванограмма\nRR - интервал: 812");
    EXPECT_EQ(tipText(c, 1), "Корванограмма\nRR - интервал: 0.035");
    EXPECT_EQ(tipText(c, 2), "");
    EXPECT_EQ(tipText(c, -1), "");
    c.add(0.4, kGreen, "", "0.005 - 0.4 Гц");
    EXPECT_EQ(tipText(c, 2), "Корванограмма\n0.4");
    c.tipContent = TipContent::ColumnValue;
    c.valueDecimals = 2;
    EXPECT_EQ(tipText(c, 0), "RR - интервал: 812.00");
}

TEST(ChartFormat, ValuesAsTipsWriteThem) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {812, -1, "812"},          {0.035, -1, "0.035"},
        {12.5, -1, "12.5"},        {-1.25, -1, "-1.25"},
        {49.006, 2, "49.01"},      {49.004, 2, "49.00"},
        {-0.0001, 2, "0.00"},      {-0.0000001, -1, "0"},
        {1234567.0, 0, "1234567"}, {1.0 / 3.0, -1, "0.333333"},
        {std::nan(""), 2, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(formatValue(k.value, k.decimals), k.expected);
    }
}

// A picture's name in a folder others may write, planted as a link to a file elsewhere or to a
// name elsewhere: the link gives way to the picture, nothing elsewhere is written or made.
TEST(FaultChartPictures, ALinkOfThePicturesNameIsReplacedAndNeverWrittenThrough) {
    testApp();
    QTemporaryDir dir, outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString victim = outside.filePath("victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }
    Chart c;
    c.add(800, kGreen, "RR - интервал", "RR - интервалы");
    const QImage image = render(c, QSize(120, 80));
    for (const QString& target : {victim, outside.filePath("absent.png")}) {
        SCOPED_TRACE(target.toStdString());
        const QString path = dir.filePath("Graph1.png");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        QString error;
        ASSERT_TRUE(savePng(c, QSize(120, 80), path, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(target, path));
        ASSERT_TRUE(writePng(image, path, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
    }
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(outside.filePath("absent.png")));
}

TEST_F(ChartTest, PictureFilesAreWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Chart c;
    c.title = "Исходная";
    c.add(800, kGreen, "RR - интервал", "RR - интервалы");
    c.add(900, kRed, "RR - интервал", "RR - интервалы");
    const QString path = dir.filePath("Graph1.png");
    {
        QFile old(path);  // an earlier picture of that name is replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    ASSERT_TRUE(savePng(c, QSize(320, 200), path, &error)) << error.toStdString();
    QImage back(path, "PNG");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
              render(c, QSize(320, 200)).convertToFormat(QImage::Format_ARGB32));

    const QString missing = dir.filePath("no such folder/Graph3.png");
    error.clear();
    EXPECT_FALSE(savePng(c, QSize(320, 200), missing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Graph1.png"});
}
