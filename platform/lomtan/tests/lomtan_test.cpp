/*
 * Checks that the pass and synthesis groups turn into the packed little-endian byte layouts the
 * callers share, and back again. It also checks that compute is repeatable, stays within 0 to 100
 * and yields nothing without a birth date. The LOMTAN entry must write its output buffer only when
 * its arguments and input are accepted. Each layout test writes a group with writeBytes, reads
 * fields at fixed offsets through at, then round-trips with the matching read function.
 */
#include "platform/lomtan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace platform::lomtan;

namespace {

// Reads a T from any byte position; memcpy is used because packed fields such as the SHORT at
// offset 7 are not aligned for a direct pointer cast.
template <class T>
T at(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TEST(PassGroupLayout, FieldsSitAtTheirByteOffsets) {
    // Every field gets a different value and two SHORTs are negative, so a swapped field or a lost
    // sign fails a check.
    PassGroup g{72000, 2, 23, 59, -37, 59, 55, -1};
    std::array<std::uint8_t, kPassGroupBytes> b{};
    writeBytes(g, b);
    // Offsets 0, 4, 5, 6, 7, 9, 11, 13: LONG, three BYTEs, four SHORTs, packed.
    EXPECT_EQ(at<std::int32_t>(&b[0]), 72000);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[5], 23);
    EXPECT_EQ(b[6], 59);
    EXPECT_EQ(at<std::int16_t>(&b[7]), -37);
    EXPECT_EQ(at<std::int16_t>(&b[9]), 59);
    EXPECT_EQ(at<std::int16_t>(&b[11]), 55);
    EXPECT_EQ(at<std::int16_t>(&b[13]), -1);
    // 72000 = 0x00011940, little-endian.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 4),
              (std::vector<std::uint8_t>{0x40, 0x19, 0x01, 0x00}));
    // The round trip must give back every field, which checks readPassGroup against the same
    // offsets writeBytes used.
    EXPECT_EQ(readPassGroup(b), g);
}

TEST(LomtanGroupLayout, ArraysSitAtTheirByteOffsets) {
    // Offsets within the group: the patient record holds it from byte 111, so REZULT3 at 143,
    // REZULT4 at 191, REZULT7 at 255, REZULT121 at 367, REZULT121_1 at 463, REZULT122 at 559.
    struct Row {
        const char* name;
        std::size_t first;  // offset of element (1,1) / (1)
        std::size_t last;   // offset of the last element
        double* firstField;
        double* lastField;
    };
    LomtanGroup g;
    // Each array's first and last element get a distinct tag, positive and negative, so a shifted
    // or reversed array puts a wrong value at a checked offset; e.g. REZULT3 (3 by 2 doubles)
    // spans 48 bytes from 32, so its last element sits at 32 + 5·8 = 72.
    const Row rows[] = {
        {"REZULT2", 0, 24, &g.REZULT2[0][0], &g.REZULT2[1][1]},
        {"REZULT3", 32, 72, &g.REZULT3[0][0], &g.REZULT3[2][1]},
        {"REZULT4", 80, 136, &g.REZULT4[0][0], &g.REZULT4[3][1]},
        {"REZULT7", 144, 248, &g.REZULT7[0][0], &g.REZULT7[6][1]},
        {"REZULT121", 256, 344, &g.REZULT121[0], &g.REZULT121[11]},
        {"REZULT121_1", 352, 440, &g.REZULT121_1[0], &g.REZULT121_1[11]},
        {"REZULT122", 448, 536, &g.REZULT122[0], &g.REZULT122[11]},
    };
    double tag = 1.5;
    for (const Row& r : rows) {
        *r.firstField = tag;
        *r.lastField = -tag;
        tag += 1;
    }
    g.REZULT2[0][1] = 99.25;  // the second index varies fastest: (1,2) follows (1,1)
    std::array<std::uint8_t, kLomtanGroupBytes> b{};
    writeBytes(g, b);
    tag = 1.5;
    for (const Row& r : rows) {
        EXPECT_EQ(at<double>(&b[r.first]), tag) << r.name;
        EXPECT_EQ(at<double>(&b[r.last]), -tag) << r.name;
        tag += 1;
    }
    // The double right after REZULT2 (1,1) is (1,2), not (2,1).
    EXPECT_EQ(at<double>(&b[8]), 99.25);
    EXPECT_EQ(readLomtanGroup(b), g);
}

TEST(Synthesis, IsDeterministicAndBoundedAndNeedsABirthDate) {
    const PassGroup pass{63500, 1, 7, 30, 37, 37, 55, 45};
    const auto a = compute(pass);
    const auto b = compute(pass);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // Every channel value of this sample birth must lie within 0 to 100 inclusive.
    for (double v : a->REZULT121) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 100.0);
    }
    PassGroup other = pass;
    other.BIRTHDAY += 100;
    // Moving only BIRTHDAY by 100 days must change the channel values, so the synthesis depends on
    // the date.
    EXPECT_NE(compute(other)->REZULT121, a->REZULT121) << "another birth, other values";
    // The channel values must spread, or no channel would ever stand out in the windows.
    double lo = 100, hi = 0;
    for (double v : a->REZULT121) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_GT(hi - lo, 20.0);

    PassGroup none = pass;
    none.BIRTHDAY = 0;
    // A zero BIRTHDAY means no birth date, for which compute returns an empty result.
    EXPECT_FALSE(compute(none));
}

TEST(SynthesisEntry, WritesTheGroupOrReportsFailureWithoutTouchingIt) {
    PassGroup pass{63500, 2, 12, 0, 30, 19, 59, 57};
    std::array<std::uint8_t, kPassGroupBytes> pb{};
    writeBytes(pass, pb);
    std::array<std::uint8_t, kLomtanGroupBytes> gb{};
    // With 15 as the first argument and 544 as the output length (REZULT122's last double at 536
    // plus 8 bytes), a nonzero return means success, and the written bytes must equal what compute
    // gives.
    ASSERT_NE(LOMTAN(15, pb.data(), 544, gb.data()), 0);
    EXPECT_EQ(readLomtanGroup(gb), *compute(pass));

    std::array<std::uint8_t, kLomtanGroupBytes> untouched;
    // The 0xAB fill makes any byte written by a refused call show up in the final loop.
    untouched.fill(0xAB);
    // Three refusals, each returning 0: first argument 14, a length one byte short at 543, and a
    // pass with no birth date.
    EXPECT_EQ(LOMTAN(14, pb.data(), 544, untouched.data()), 0);
    EXPECT_EQ(LOMTAN(15, pb.data(), 543, untouched.data()), 0);
    pass.BIRTHDAY = 0;
    writeBytes(pass, pb);
    EXPECT_EQ(LOMTAN(15, pb.data(), 544, untouched.data()), 0);
    // None of the refused calls may have written a single byte.
    for (std::uint8_t byte : untouched) ASSERT_EQ(byte, 0xAB);
}

}  // namespace
