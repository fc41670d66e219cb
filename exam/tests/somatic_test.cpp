#include "exam/somatic.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <vector>

namespace exam {
namespace {

using V = std::array<double, kChannels>;
using M = SystemMark;

// FSYS with every channel's four texts; channel 6 has none (nothing is written for it).
std::vector<dictionary::FsysRecord> fsys() {
    std::vector<dictionary::FsysRecord> out;
    for (int k = 1; k <= 12; ++k) {
        if (k == 6) continue;
        dictionary::FsysRecord r;
        r.NUMBERCHANELL = k;
        const std::string n = std::to_string(k);
        r.MEMTXTMP = "гипер м" + n + "  ";
        r.MEMTXTMM = "гипо м" + n;
        r.MEMTXTWP = "гипер ж" + n;
        r.MEMTXTWM = "гипо ж" + n + " ";
        out.push_back(r);
    }
    return out;
}

const std::string kHead =
    "СОМАТИЧЕСКИЕ ОСОБЕННОСТИ УКАЗЫВАЮТ НА ПРЕДРАСПОЛОЖЕННОСТЬ К СЛЕДУЮЩИМ ФУНКЦИОНАЛЬНЫМ "
    "НАРУШЕНИЯМ:\r\n\r\nНАРУШЕНИЯ, ОПРЕДЕЛЯЕМЫЕ ТЕНДЕНЦИЕЙ К ГИПЕРФУНКЦИИ СИСТЕМ:\r\n";
const std::string kHypoHead = "\r\nНАРУШЕНИЯ, ОПРЕДЕЛЯЕМЫЕ ГИПОФУНКЦИЕЙ СИСТЕМ:\r\n";

// Worked by hand. Mean 32, lowest 20, so the lower spread is 4: a hyperfunction needs at least
// 36 (and at most 100), a hypofunction lies below 24 and more than 12 under its partner.
// Channel 1 is exactly 36; channel 2 (101) sets the upper spread but lies above 100.
// Channel 1's partners are 4, 7 and 10: 21 and 23 qualify, 30 does not.
TEST(Somatic, ValueAtTheLowerBoundOfHyperfunctionAndItsPartners) {
    const V v = {36, 101, 20, 21, 25, 25, 23, 26, 26, 30, 25, 26};
    const SomaticMarks m = somaticMarks(v);
    const M want[12] = {M::Hyperfunction, M::None, M::None, M::Hypofunction, M::None, M::None,
                        M::Hypofunction,  M::None, M::None, M::None,         M::None, M::None};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m.mark[k], want[k]) << "channel " << k + 1;
    EXPECT_EQ(m.difference[3], 15);
    EXPECT_EQ(m.difference[6], 13);
    EXPECT_EQ(somaticText(v, 1, fsys()),
              kHead + "гипер м1\r\n" + kHypoHead + "гипо м4\r\nгипо м7\r\n");
    EXPECT_EQ(somaticText(v, 2, fsys()),
              kHead + "гипер ж1\r\n" + kHypoHead + "гипо ж4\r\nгипо ж7\r\n");
    EXPECT_EQ(somaticText(v, 0, fsys()), kHead + kHypoHead) << "no texts for another sex";
}

// Channel 11's partners are 2, 5 and 8 (counting on past 12); channel 3 is as low but is no
// partner. The hypofunctions follow their differences, 58, 55, 54.
TEST(Somatic, PartnersCountOnPastTwelve) {
    const V v = {40, 12, 14, 40, 15, 40, 40, 16, 40, 40, 70, 40};
    const SomaticMarks m = somaticMarks(v);
    EXPECT_EQ(m.mark[10], M::Hyperfunction);
    EXPECT_EQ(m.mark[2], M::None);
    EXPECT_EQ(m.difference[1], 58);
    EXPECT_EQ(m.difference[4], 55);
    EXPECT_EQ(m.difference[7], 54);
    EXPECT_EQ(somaticText(v, 1, fsys()),
              kHead + "гипер м11\r\n" + kHypoHead + "гипо м2\r\nгипо м5\r\nгипо м8\r\n");
}

// Channels 1, 2 and 11 tend to hyperfunction; channel 2 is channel 11's partner and stays so.
// Channel 2 comes first and marks 5 (72 - 15 = 57) and 8 (72 - 12 = 60): the larger
// difference first, whatever the channel numbers. Hyperfunctions by value: 72, 71, 70.
TEST(Somatic, APartnerThatIsHyperfunctioningStaysSoAndOrderFollowsTheValues) {
    const V v = {70, 72, 40, 40, 15, 40, 40, 12, 40, 40, 71, 40};
    const SomaticMarks m = somaticMarks(v);
    EXPECT_EQ(m.mark[1], M::Hyperfunction);
    EXPECT_EQ(m.difference[4], 57);
    EXPECT_EQ(m.difference[7], 60);
    EXPECT_EQ(somaticText(v, 1, fsys()), kHead + "гипер м2\r\nгипер м11\r\nгипер м1\r\n" +
                                             kHypoHead + "гипо м8\r\nгипо м5\r\n");
}

TEST(Somatic, NothingMarkedGivesTheHeadingsOnly) {
    const struct {
        const char* what;
        V v;
    } cases[] = {
        {"all twelve values 0", V{}},
        {"the largest less than 3 above the mean",
         V{10, 10, 10, 12, 10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        const SomaticMarks m = somaticMarks(c.v);
        for (auto x : m.mark) EXPECT_EQ(x, M::None) << c.what;
        EXPECT_EQ(somaticText(c.v, 1, fsys()), kHead + kHypoHead) << c.what;
    }
}

// A hyperfunction without an FSYS record writes nothing for it. Mean 42.5, lower spread 5/6:
// every 40 lies below 40.83 and 30 under channel 6, so its partners 9, 12 and 3 tend to
// hypofunction, with equal differences in channel order.
TEST(Somatic, ChannelWithoutTextsIsLeftOut) {
    V v = {40, 40, 40, 40, 40, 70, 40, 40, 40, 40, 40, 40};
    const SomaticMarks m = somaticMarks(v);
    EXPECT_EQ(m.mark[5], M::Hyperfunction);
    for (int k : {2, 8, 11}) EXPECT_EQ(m.difference[k], 30) << "channel " << k + 1;
    EXPECT_EQ(somaticText(v, 1, fsys()), kHead + kHypoHead + "гипо м3\r\nгипо м9\r\nгипо м12\r\n");
}

TEST(Somatic, FileHoldsTenThousandCharactersAndIsReplaced) {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "Temp.txt";
    {
        std::ofstream old(file);
        old << std::string(30000, 'x');
    }
    ASSERT_TRUE(writeSomaticFile(file, "Щ\r\nтекст"));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string start = "Щ\r\nтекст";
    ASSERT_EQ(bytes.substr(0, start.size()), start);
    // Eight characters of text (six letters of two bytes, CR and LF of one), 9,992 blanks.
    EXPECT_EQ(bytes.size(), start.size() + 9992);
    EXPECT_EQ(bytes.find_first_not_of(' ', start.size()), std::string::npos);
    EXPECT_FALSE(writeSomaticFile(file.parent_path() / "missing" / "Temp.txt", "x"));
}

}  // namespace
}  // namespace exam
