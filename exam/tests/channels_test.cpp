#include "exam/channels.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace exam {
namespace {

dictionary::SpectrRecord row(double hz, std::int32_t ch1, double w1, std::int32_t ch2 = 0,
                             double w2 = 0) {
    dictionary::SpectrRecord r;
    r.FREQUENCY = hz;
    r.NUMBERCHANELL = {ch1, ch2, 0, 0};
    r.VALUECHANELL = {w1, w2, 0, 0};
    return r;
}

pulvek::ExtremumGroup peaks(std::initializer_list<std::pair<std::int32_t, double>> list) {
    pulvek::ExtremumGroup g;
    std::size_t n = 1;
    for (auto [index, value] : list) {
        g.EXTREMUMINDEX[n] = index;
        g.EXTREMUMVALUE[n] = value;
        ++n;
    }
    return g;
}

// Worked by hand: channel sums 500 (1), 500 (2), 250 (3); scaled by 50/500 around 50 they are
// 100, 100, 75 and nine times 50, which add up to 725; as percentages of 725 rounded to
// hundredths: 13.79, 13.79, 10.34 and 6.90.
TEST(ChannelValues, PeaksMappedThroughTheGridScaledAndTakenAsPercentages) {
    const std::vector<dictionary::SpectrRecord> spectr = {
        row(0.10, 1, 0.5, 3, 0.25),
        row(0.1000001, 5, 1.0),  // rounds to the same grid index: never used
        row(0.15, 4, 1.0),       // only reached by a peak after the list ended
        row(0.25, 2, 1.0, 13, 9.0),
    };
    // 99 has no row; the zero at the fourth peak ends the list before index 30.
    const auto v =
        channelValues(peaks({{20, 1000}, {50, 500}, {99, 400}, {0, 0}, {30, 700}}), spectr);
    const std::array<double, 12> expected = {13.79, 13.79, 10.34, 6.90, 6.90, 6.90,
                                             6.90,  6.90,  6.90,  6.90, 6.90, 6.90};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(v[k], expected[k]) << "channel " << k + 1;
    EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 100.0, 0.06);
}

TEST(ChannelValues, ChannelNumbersOutsideOneToTwelveAddNothing) {
    const std::vector<dictionary::SpectrRecord> spectr = {row(0.10, 0, 5.0, 13, 5.0),
                                                          row(0.20, 12, 1.0)};
    const auto v = channelValues(peaks({{20, 1000}, {40, 10}}), spectr);
    // Only channel 12 has anything: 100 after scaling, the other eleven 50; 650 in all.
    EXPECT_DOUBLE_EQ(v[11], 15.38);
    for (int k = 0; k < 11; ++k) EXPECT_DOUBLE_EQ(v[k], 7.69) << "channel " << k + 1;
}

TEST(ChannelValues, NothingToScaleGivesZerosNotNaN) {
    struct Case {
        const char* what;
        pulvek::ExtremumGroup peaks;
        std::vector<dictionary::SpectrRecord> spectr;
    };
    const Case cases[] = {
        {"no peaks at all", peaks({}), {row(0.10, 1, 1.0)}},
        {"no peak has a row", peaks({{77, 500}}), {row(0.10, 1, 1.0)}},
        {"a row of weight zero", peaks({{20, 500}}), {row(0.10, 1, 0.0)}},
    };
    for (const auto& c : cases) {
        for (double x : channelValues(c.peaks, c.spectr)) EXPECT_EQ(x, 0.0) << c.what;
    }
}

TEST(ChannelValues, TheLargestMagnitudeMayBeNegative) {
    // A negative weight: channel 1 at -400 sets the scale and lands on 0, channel 2 at +200
    // on 75, the other ten on 50: 575 in all.
    const std::vector<dictionary::SpectrRecord> spectr = {row(0.10, 1, -0.4, 2, 0.2)};
    const auto v = channelValues(peaks({{20, 1000}}), spectr);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 13.04);
    EXPECT_DOUBLE_EQ(v[2], 8.70);
}

}  // namespace
}  // namespace exam
