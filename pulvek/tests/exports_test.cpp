// The library as its hosts have it: only the exported functions of libpulvek.so, and the
// analysis codec for the groups' images.
#include "pulvek/exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using pulvek::KorvanGroup;
using pulvek::NormaGroup;

// The bytes at an address the interface hands over.
const std::uint8_t* bytesAt(std::intptr_t address) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): addresses cross the interface as integers
    return reinterpret_cast<const std::uint8_t*>(address);
}

std::vector<std::uint8_t> korvanImage() {
    const std::uint8_t* p = bytesAt(GetKorvanAddress());
    return std::vector<std::uint8_t>(p, p + pulvek::kKorvanGroupBytes);
}

// Two minutes of intervals around `meanMs` with a respiratory wave.
std::vector<pulvek::Long> series(double meanMs) {
    std::vector<pulvek::Long> rr;
    for (double t = 0; t < 120000;) {
        rr.push_back(pulvek::Long(meanMs + 40 * std::sin(2 * M_PI * t / 4000)));
        t += rr.back();
    }
    return rr;
}

TEST(LibraryExports, ASeriesAnalysedThroughTheInterfaceLeavesItsResultInTheLibrary) {
    const auto rr = series(850);
    const pulvek::Long uncovered = pulvek::completeWithSeries(rr, 120000, 1, 40);
    const auto image = korvanImage();
    const auto groups = pulvek::decodeImages(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(image.data(), image.size()),
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(bytesAt(GetExtremumAddress()),
                                                                   pulvek::kExtremumGroupBytes));
    EXPECT_EQ(groups.korvan->N_RR, pulvek::Long(rr.size()));
    EXPECT_EQ(groups.korvan->VALIDTESTING, uncovered);
    EXPECT_NEAR(groups.korvan->MATO, 850, 5);
    EXPECT_GT(groups.extremum.EXTREMUMVALUE[1], 0) << "the respiratory peak";
    EXPECT_EQ(pulvek::processState().LIBRARYISLOADED, 0) << "analysed without a device";
    EXPECT_EQ(GetImportedCount(), 0);
}

// The norms of a stored result as a host asks them while a test may be recording: the same as
// the named entry points give after handing the result over, and the library's own result and
// band convention stay as they were.
TEST(LibraryExports, TheNormsOfAStoredResultLeaveTheLibrarysResultAlone) {
    SetStandart(1);
    pulvek::completeWithSeries(series(700), 120000, 2, 30);
    const auto before = korvanImage();

    auto stored = std::make_unique<KorvanGroup>();
    stored->TESTINGTIME = 300000;
    stored->MO = 0.86;
    stored->SKO = 41.7;
    const struct {
        pulvek::Byte sex;
        pulvek::Long age;
        pulvek::Byte standart;
    } cases[] = {{1, 20, 0}, {2, 44, 1}, {1, 80, 0}, {3, -3, 1}, {2, 1, 0}};
    std::vector<NormaGroup> asked;
    for (const auto& c : cases) {
        const auto norma = pulvek::libraryNorma(*stored, c.sex, c.age, c.standart);
        ASSERT_TRUE(norma);
        asked.push_back(*norma);
    }
    EXPECT_EQ(korvanImage(), before);
    EXPECT_EQ(pulvek::processState().STANDARTBYTE, 1);

    std::vector<std::uint8_t> image(pulvek::kKorvanGroupBytes);
    pulvek::writeBytes(
        *stored, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(image.data(), image.size()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SetStandart(c.standart);
        SetKorvanGroup(reinterpret_cast<std::intptr_t>(image.data()));
        NormaGroup named;
        pulvek::readBytes(std::span<const std::uint8_t, pulvek::kNormaGroupBytes>(
                              bytesAt(GetNormaAddress(c.sex, c.age)), pulvek::kNormaGroupBytes),
                          named);
        EXPECT_EQ(asked[i], named)
            << "sex " << int(c.sex) << ", age " << c.age << ", convention " << int(c.standart);
    }
    EXPECT_NE(asked[0], asked[1]);

    // A result the analysis cannot have made (a damaged stored one) has no norms.
    stored->MO = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(pulvek::libraryNorma(*stored, 1, 40, 0));
}

}  // namespace
