#include "exam/reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace exam {
namespace {

constexpr double kTol = 1e-9;

template <std::size_t N>
void expectArray(const std::array<double, N>& actual, const std::array<double, N>& expected,
                 const char* what) {
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTol) << what << " element " << i + 1;
}

TEST(ReplyArrays, NormalisationTruncatesTheRunningSumAtEveryStep) {
    struct Case {
        const char* what;
        std::vector<double> in;
        bool magnitudes;
        std::vector<double> out;
    };
    const Case cases[] = {
        // 0.6 + 0.6 would be 1.2, but the sum is truncated at each step: 0, then 0 again.
        {"a sum that never reaches one is zero: zeros, not infinities", {0.6, 0.6}, false, {0, 0}},
        {"nothing at all", {0, 0, 0}, false, {0, 0, 0}},
        // 2.5 -> 2, 2 + 2.5 -> 4, 4 + 2.5 -> 6: S = 6.
        {"each step truncated", {2.5, 2.5, 2.5}, false, {250.0 / 6, 250.0 / 6, 250.0 / 6}},
        // -3.5 -> -3 (toward zero), -3 + 10.7 -> 7: S = 7.
        {"a negative element, plain sum", {-3.5, 10.7}, false, {-350.0 / 7, 1070.0 / 7}},
        // 3.5 -> 3, 3 + 10.7 -> 13: S = 13; the sign of the element stays.
        {"a negative element, sum of magnitudes", {-3.5, 10.7}, true, {-350.0 / 13, 1070.0 / 13}},
        // -5 + 5: the plain sum is 0.
        {"a plain sum of zero", {-5, 5}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.in;
        normaliseByIntegerSum(v, c.magnitudes);
        ASSERT_EQ(v.size(), c.out.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_TRUE(std::isfinite(v[i])) << c.what;
            EXPECT_NEAR(v[i], c.out[i], kTol) << c.what << " element " << i + 1;
        }
    }
}

// Two channels only: 40 on channel 1 and 30 on channel 12, so the cyclic pairs at the end of
// the twelve carry everything. Worked by hand: REZULT122 = 400/7 and 300/7 (S = 70); the
// pairs 11 (channels 12, 1), 10 (11, 12) and 12 (1, 2) give 500/7, 300/7 and 400/7, whose
// truncated sum is 170; so REZULT121 ends in 3000/119, 5000/119, 4000/119.
TEST(ReplyArrays, TheTwelvePairsRunRoundTheChannels) {
    std::array<double, 12> channels{};
    channels[0] = 40;
    channels[11] = 30;
    dictionary::ImportGroup r;
    fillReplyArrays(r, channels);

    std::array<double, 12> r122{};
    r122[0] = 400.0 / 7;
    r122[11] = 300.0 / 7;
    expectArray(r.REZULT122, r122, "REZULT122");
    std::array<double, 12> r121{};
    r121[9] = 3000.0 / 119;
    r121[10] = 5000.0 / 119;
    r121[11] = 4000.0 / 119;
    expectArray(r.REZULT121, r121, "REZULT121");
    expectArray(r.REZULT121_1, r121, "REZULT121_1");
    // Odd positions hold 5000/119, even ones 7000/119.
    EXPECT_NEAR(r.REZULT2[0][0], 100.0 * 5 / 12, kTol);
    EXPECT_NEAR(r.REZULT2[1][0], 100.0 * 7 / 12, kTol);
    EXPECT_NEAR(r.REZULT2[0][1], r.REZULT2[0][0], kTol);
    EXPECT_NEAR(r.REZULT2[1][1], r.REZULT2[1][0], kTol);
    // Each sum truncates to exactly 100 here, so the groupings keep their values.
    expectArray(r.REZULT3, {3000.0 / 119, 4000.0 / 119, 5000.0 / 119}, "REZULT3");
    expectArray(r.REZULT4, {0, 3000.0 / 119, 5000.0 / 119, 4000.0 / 119}, "REZULT4");
    expectArray(r.REZULT7, {0, 0, 0, 0, 0, 4000.0 / 119, 8000.0 / 119}, "REZULT7");
}

// Channels whose integer sum is 100 and whose neighbours make whole hypotenuses: REZULT121
// is 4, 5, 13, 12, 8, 17, 15, 49, 49, 4, 5, 5 before normalisation (sum 186), so every
// grouping is a hand-countable multiple of u = 100/186, divided by its own truncated sum.
TEST(ReplyArrays, GroupingsTakeTheirPositionsAndAddUpToMoreThanAHundred) {
    const std::array<double, 12> channels = {3, 4, 0, 5, 12, 0, 8, 15, 0, 49, 0, 4};
    dictionary::ImportGroup r;
    fillReplyArrays(r, channels);
    expectArray(r.REZULT122, channels, "REZULT122");
    const double u = 100.0 / 186;
    expectArray(
        r.REZULT121,
        {4 * u, 5 * u, 13 * u, 12 * u, 8 * u, 17 * u, 15 * u, 49 * u, 49 * u, 4 * u, 5 * u, 5 * u},
        "REZULT121");
    // Odd positions 4+13+8+15+49+5 = 94, even ones 92.
    EXPECT_NEAR(r.REZULT2[0][0], 9400.0 / 186, kTol);
    EXPECT_NEAR(r.REZULT2[1][0], 100 - 9400.0 / 186, kTol);
    // 35u, 84u, 67u: truncated sum 18, 63, 99.
    expectArray(r.REZULT3, {35 * u / 99 * 100, 84 * u / 99 * 100, 67 * u / 99 * 100}, "REZULT3");
    // 61u, 26u, 33u, 66u: truncated sum 32, 45, 62, 97.
    expectArray(r.REZULT4,
                {61 * u / 97 * 100, 26 * u / 97 * 100, 33 * u / 97 * 100, 66 * u / 97 * 100},
                "REZULT4");
    // 53u, 20u, 30u, 12u, 8u, 54u, 9u: truncated sum 97.
    expectArray(r.REZULT7,
                {53 * u / 97 * 100, 20 * u / 97 * 100, 30 * u / 97 * 100, 12 * u / 97 * 100,
                 8 * u / 97 * 100, 54 * u / 97 * 100, 9 * u / 97 * 100},
                "REZULT7");
    const double sum3 = std::accumulate(r.REZULT3.begin(), r.REZULT3.end(), 0.0);
    EXPECT_GT(sum3, 101.0) << "truncated sums make a normalised array exceed 100";
}

TEST(ReplyArrays, NoPeakInAnyChannelClearsEveryArrayToZeros) {
    const dictionary::SpectrRecord row = [] {
        dictionary::SpectrRecord s;
        s.FREQUENCY = 0.1;
        s.NUMBERCHANELL = {1, 2, 0, 0};
        s.VALUECHANELL = {1, 1, 0, 0};
        return s;
    }();
    struct Case {
        const char* what;
        pulvek::ExtremumGroup peaks;
    };
    pulvek::ExtremumGroup none;
    pulvek::ExtremumGroup unmapped;
    unmapped.EXTREMUMINDEX[1] = 77;  // no SPECTR row at 0.385 Hz
    unmapped.EXTREMUMVALUE[1] = 900;
    for (const Case& c : {Case{"no peaks", none}, Case{"a peak without a row", unmapped}}) {
        dictionary::ImportGroup r;
        // Whatever the reply held before is cleared.
        r.REZULT2 = {{{7, 7}, {7, 7}}};
        r.REZULT3.fill(7);
        r.REZULT4.fill(7);
        r.REZULT7.fill(7);
        r.REZULT121.fill(7);
        r.REZULT121_1.fill(7);
        r.REZULT122.fill(7);
        fillReplyArrays(r, c.peaks, std::span(&row, 1));
        for (const auto& line : r.REZULT2)
            for (double v : line) EXPECT_EQ(v, 0.0) << c.what << " REZULT2";
        for (double v : r.REZULT3) EXPECT_EQ(v, 0.0) << c.what << " REZULT3";
        for (double v : r.REZULT4) EXPECT_EQ(v, 0.0) << c.what << " REZULT4";
        for (double v : r.REZULT7) EXPECT_EQ(v, 0.0) << c.what << " REZULT7";
        for (double v : r.REZULT121) EXPECT_EQ(v, 0.0) << c.what << " REZULT121";
        for (double v : r.REZULT121_1) EXPECT_EQ(v, 0.0) << c.what << " REZULT121_1";
        for (double v : r.REZULT122) EXPECT_EQ(v, 0.0) << c.what << " REZULT122";
    }
}

TEST(ReplyArrays, ChannelsTooSmallForAWholeSumGiveZerosNotInfinities) {
    std::array<double, 12> channels;
    channels.fill(0.05);  // the running sum truncates to 0 at every step
    dictionary::ImportGroup r;
    fillReplyArrays(r, channels);
    for (double v : r.REZULT122) EXPECT_EQ(v, 0.0);
    for (double v : r.REZULT121) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(r.REZULT2[0][0], 0.0);
    EXPECT_EQ(r.REZULT2[1][0], 0.0);
    for (double v : r.REZULT7) EXPECT_EQ(v, 0.0);
}

// --- the reply record's bytes -----------------------------------------------------------

double realAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[at + std::size_t(i)];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::int32_t longAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                        std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24);
}

TEST(ImportGroupBytes, FieldsLieAtTheirOffsetsLittleEndianWithTheCommentInWindows1251) {
    dictionary::ImportGroup g;
    g.RESDATE = 82345;
    g.RESTIME = 3600001;
    g.REZULT2 = {{{1.5, 2.5}, {3.5, 4.5}}};
    for (int i = 0; i < 3; ++i) g.REZULT3[i] = 10 + i;
    for (int i = 0; i < 4; ++i) g.REZULT4[i] = 20 + i;
    for (int i = 0; i < 7; ++i) g.REZULT7[i] = 30 + i;
    for (int i = 0; i < 12; ++i) {
        g.REZULT121[i] = 100 + i;
        g.REZULT121_1[i] = 200 + i;
        g.REZULT122[i] = 300 + i;
    }
    g.COMMENT = "Ёж\r\nok";
    std::vector<std::uint8_t> b(5440, 0xAA);
    dictionary::writeBytes(g, std::span<std::uint8_t, 5440>(b.data(), b.size()));

    EXPECT_EQ(b[0], 0xA9);  // 82345 = 0x000141A9
    EXPECT_EQ(b[1], 0x41);
    EXPECT_EQ(longAt(b, 0), 82345);
    EXPECT_EQ(longAt(b, 4), 3600001);
    // REZULT2 with its last index fastest: (1,1), (1,2), (2,1), (2,2).
    EXPECT_EQ(realAt(b, 8), 1.5);
    EXPECT_EQ(realAt(b, 16), 2.5);
    EXPECT_EQ(realAt(b, 24), 3.5);
    EXPECT_EQ(realAt(b, 32), 4.5);
    struct Array {
        const char* name;
        std::size_t offset;
        int count;
        double first;
    };
    for (const Array& a : {Array{"REZULT3", 40, 3, 10}, Array{"REZULT4", 64, 4, 20},
                           Array{"REZULT7", 96, 7, 30}, Array{"REZULT121", 152, 12, 100},
                           Array{"REZULT121_1", 248, 12, 200}, Array{"REZULT122", 344, 12, 300}}) {
        for (int i = 0; i < a.count; ++i)
            EXPECT_EQ(realAt(b, a.offset + 8 * std::size_t(i)), a.first + i) << a.name << " " << i;
    }
    // Ё is 0xA8 and ж 0xE6 in Windows-1251; the rest of the 5,000 bytes are blanks.
    const std::vector<std::uint8_t> comment = {0xA8, 0xE6, '\r', '\n', 'o', 'k'};
    EXPECT_TRUE(std::equal(comment.begin(), comment.end(), b.begin() + 440));
    EXPECT_TRUE(std::all_of(b.begin() + 446, b.end(), [](std::uint8_t c) { return c == ' '; }));

    EXPECT_EQ(dictionary::readImportGroup(std::span<const std::uint8_t, 5440>(b.data(), b.size())),
              g);
}

TEST(ImportGroupBytes, ACommentLongerThanTheFieldIsCutAtFiveThousandCharacters) {
    dictionary::ImportGroup g;
    std::string text;
    for (int i = 0; i < 5003; ++i) text += "ы";  // two bytes in UTF-8, one in the record
    g.COMMENT = text;
    std::vector<std::uint8_t> b(5440);
    dictionary::writeBytes(g, std::span<std::uint8_t, 5440>(b.data(), b.size()));
    EXPECT_TRUE(std::all_of(b.begin() + 440, b.end(), [](std::uint8_t c) { return c == 0xFB; }));
    const auto back =
        dictionary::readImportGroup(std::span<const std::uint8_t, 5440>(b.data(), b.size()));
    EXPECT_EQ(back.COMMENT.size(), 2u * 5000);
}

}  // namespace
}  // namespace exam
