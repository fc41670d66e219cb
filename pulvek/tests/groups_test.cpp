/*
 * Pins the stored byte layout of the result groups and of the analysis BLOB. Each field is tagged
 * in its first and its last element and the group is written to an image. The tag must appear at
 * the field's fixed offset, every other byte must stay zero, and reading the image back must
 * restore the group. The BLOB tests check several more things: makeAnalysisBlob lays the extremum
 * image over the korvan image's last byte and adds a filler byte, and splitAnalysisBlob and
 * decodeAnalysisBlob refuse any other size. Encoding agrees with the image functions, and a stored
 * BLOB survives decoding and encoding byte for byte.
 */
#include "pulvek/groups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace pulvek;

namespace {

// The little-endian image of a value, built here by hand rather than by the code under test.
template <class T>
std::vector<std::uint8_t> le(T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // this machine is little-endian (x86-64, arm64)
    return std::vector<std::uint8_t>(raw, raw + sizeof(T));
}

// The integer tags have no zero byte, so a misplaced byte always shows. The floating tag
// -12345.6875 is exact in binary (its fraction is 11/16), so it compares equal after a round trip,
// although its double form contains zero bytes.
template <class T>
T tagValue() {
    if constexpr (std::is_floating_point_v<T>)
        return T(-12345.6875);
    else if constexpr (sizeof(T) == 1)
        return T(0xA5);
    else if constexpr (sizeof(T) == 2)
        return T(0x7A5B);
    else
        return T(0x7C5D3E1F);
}

// One stored field: where it starts, how wide one element is, how many there are, and how to
// put the tag into its first and its last element.
template <class G>
struct Row {
    const char* name;
    std::size_t offset;
    std::size_t elementBytes;
    std::size_t count;
    // markFirst and markLast write the tag into element 1 and into element count, the indexing
    // that Array1 uses.
    std::function<void(G&)> markFirst, markLast;
    // The expected little-endian image of one tagged element.
    std::vector<std::uint8_t> tag;
};

// A scalar is a row of one element, so first and last mark the same field.
template <class G, class T>
Row<G> scalar(const char* name, std::size_t offset, T G::*m) {
    return {name,
            offset,
            sizeof(T),
            1,
            [m](G& g) { g.*m = tagValue<T>(); },
            [m](G& g) { g.*m = tagValue<T>(); },
            le(tagValue<T>())};
}

// Array1 is indexed from 1, so the first element is [1] and the last is [N].
template <class G, class T, std::size_t N>
Row<G> array(const char* name, std::size_t offset, Array1<T, N> G::*m) {
    return {name,
            offset,
            sizeof(T),
            N,
            [m](G& g) { (g.*m)[1] = tagValue<T>(); },
            [m](G& g) { (g.*m)[N] = tagValue<T>(); },
            le(tagValue<T>())};
}

// Bytes is the group's full image size. Each row is checked at both its first and its last
// element, so a wrong start, a wrong element width and a wrong count each show up.
template <class G, std::size_t Bytes>
void checkLayout(const std::vector<Row<G>>& rows) {
    for (const auto& row : rows) {
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (last ? " last element" : " first element"));
            // Each check starts from a freshly made group, which must write as all zeros for the
            // count below to mean anything.
            auto g = std::make_unique<G>();
            (last ? row.markLast : row.markFirst)(*g);
            std::vector<std::uint8_t> bytes(Bytes, 0);
            writeBytes(*g, std::span<std::uint8_t, Bytes>(bytes.data(), Bytes));
            // The last element's offset. For SCATTER this is 18633 + (3750 - 1) * 8 = 48625,
            // ending at 48633, where K_30_15 begins.
            const std::size_t at = row.offset + (last ? (row.count - 1) * row.elementBytes : 0);
            // Keeps a wrong offset or count from reading past the end of the image.
            ASSERT_LE(at + row.elementBytes, Bytes);
            EXPECT_TRUE(std::equal(row.tag.begin(), row.tag.end(), bytes.begin() + at));
            // Nothing else may be touched: the field lies nowhere else.
            std::size_t nonZero = 0;
            for (std::uint8_t b : bytes) nonZero += b != 0;
            // The tag's own non-zero bytes are counted rather than assumed to equal elementBytes,
            // since the double tag contains zero bytes.
            std::size_t tagNonZero = 0;
            for (std::uint8_t b : row.tag) tagNonZero += b != 0;
            EXPECT_EQ(nonZero, tagNonZero);
            // And reading the image back restores the struct.
            auto back = std::make_unique<G>();
            readBytes(std::span<const std::uint8_t, Bytes>(bytes.data(), Bytes), *back);
            // The whole group must come back equal, so readBytes has to take each field from the
            // same offset that writeBytes used.
            EXPECT_TRUE(*back == *g);
        }
    }
}

}  // namespace

// The offsets run without padding. ZAKL is one byte at 18588 and ES starts at 18589, and PARS
// takes the four bytes from 17760 up to NSR at 17764.
TEST(ResultGroups, KorvanGroupFieldsLieAtTheirStoredOffsets) {
    using G = KorvanGroup;
    std::vector<Row<G>> rows = {
        scalar("TESTINGTIME", 0, &G::TESTINGTIME),
        scalar("VALIDTESTING", 4, &G::VALIDTESTING),
        scalar("N_RR", 8, &G::N_RR),
        array("RR", 12, &G::RR),
        scalar("N_RR_M", 5012, &G::N_RR_M),
        array("RR_M", 5016, &G::RR_M),
        array("TYPERR_M", 10016, &G::TYPERR_M),
        scalar("N_RR_V", 11266, &G::N_RR_V),
        array("RR_V", 11270, &G::RR_V),
        array("TYPERR_V", 16270, &G::TYPERR_V),
        scalar("CSS", 17520, &G::CSS),
        scalar("CD", 17528, &G::CD),
        scalar("CSS_CD", 17536, &G::CSS_CD),
        scalar("MATO", 17544, &G::MATO),
        scalar("SKO", 17552, &G::SKO),
        scalar("AS", 17560, &G::AS),
        scalar("CV", 17568, &G::CV),
        scalar("MO", 17576, &G::MO),
        scalar("EX", 17584, &G::EX),
        scalar("AMO", 17592, &G::AMO),
        scalar("RRMIN", 17600, &G::RRMIN),
        scalar("RRMAX", 17608, &G::RRMAX),
        scalar("VR", 17616, &G::VR),
        scalar("IVR", 17624, &G::IVR),
        scalar("PAPR", 17632, &G::PAPR),
        scalar("VPR", 17640, &G::VPR),
        scalar("INB", 17648, &G::INB),
        scalar("LM", 17656, &G::LM),
        scalar("TP", 17664, &G::TP),
        scalar("SO_MS2", 17672, &G::SO_MS2),
        scalar("SM_MS2", 17680, &G::SM_MS2),
        scalar("SD_MS2", 17688, &G::SD_MS2),
        scalar("SO", 17696, &G::SO),
        scalar("SM", 17704, &G::SM),
        scalar("SD", 17712, &G::SD),
        scalar("SM_SD", 17720, &G::SM_SD),
        scalar("IC", 17728, &G::IC),
        scalar("IAPNC", 17736, &G::IAPNC),
        scalar("TM", 17744, &G::TM),
        scalar("TD", 17752, &G::TD),
        scalar("PARS", 17760, &G::PARS),
        array("NSR", 17764, &G::NSR),
        array("GMAS", 17784, &G::GMAS),
        array("UTGMAS", 17896, &G::UTGMAS),
        array("FSP", 17940, &G::FSP),
        scalar("ZAKL", 18588, &G::ZAKL),
        scalar("ES", 18589, &G::ES),
        scalar("GRES", 18593, &G::GRES),
        scalar("ARTEFACTS", 18597, &G::ARTEFACTS),
        scalar("BLRR", 18601, &G::BLRR),
        scalar("NN50", 18605, &G::NN50),
        scalar("PNN50", 18609, &G::PNN50),
        scalar("RR_NORMA", 18617, &G::RR_NORMA),
        scalar("NTRUE", 18621, &G::NTRUE),
        scalar("SCATTERHEAP", 18625, &G::SCATTERHEAP),
        Row<G>{"SCATTER", 18633, 8, 1250 * 3, [](G& g) { g.SCATTER[1][1] = -12345.6875; },
               [](G& g) { g.SCATTER[1250][3] = -12345.6875; }, le(-12345.6875)},
        scalar("K_30_15", 48633, &G::K_30_15),
        scalar("RMSSD", 48641, &G::RMSSD),
        scalar("SDSD", 48649, &G::SDSD),
        scalar("N_CARDIO", 48657, &G::N_CARDIO),
        scalar("TIMEFIRSTRR", 48661, &G::TIMEFIRSTRR),
        array("CARDIO", 48665, &G::CARDIO),
    };
    checkLayout<G, kKorvanGroupBytes>(rows);
    // The scattergram's rows follow one another: row 2 column 1 directly after row 1 column 3.
    auto g = std::make_unique<G>();
    // Checks row-major order: SCATTER[2][1] must sit three 8-byte elements after SCATTER[1][1], in
    // bytes 18633 + 24 to 18633 + 32. The first and last corners alone would also match if the
    // columns were stored first.
    g->SCATTER[2][1] = 1.0;
    std::vector<std::uint8_t> bytes(kKorvanGroupBytes);
    writeBytes(*g, std::span<std::uint8_t, kKorvanGroupBytes>(bytes.data(), kKorvanGroupBytes));
    EXPECT_TRUE(
        std::equal(bytes.begin() + 18633 + 24, bytes.begin() + 18633 + 32, le(1.0).begin()));
}

// EXTREMUMVALUE starts 120 bytes in. In the BLOB, this group's 360 bytes begin at the korvan
// image's last byte.
TEST(ResultGroups, ExtremumGroupFieldsLieAtTheirStoredOffsets) {
    using G = ExtremumGroup;
    checkLayout<G, kExtremumGroupBytes>({array("EXTREMUMINDEX", 0, &G::EXTREMUMINDEX),
                                         array("EXTREMUMVALUE", 120, &G::EXTREMUMVALUE)});
}

// Most indices here are arrays, each spanning up to the next offset (NN takes the 8 bytes before
// NN50). RRMIN, RRMAX, K_30_15, ES and GRES are single values.
TEST(ResultGroups, NormaGroupFieldsLieAtTheirStoredOffsets) {
    using G = NormaGroup;
    checkLayout<G, kNormaGroupBytes>({
        array("NN", 0, &G::NN),
        array("NN50", 8, &G::NN50),
        array("PNN50", 16, &G::PNN50),
        array("CSS", 32, &G::CSS),
        array("CD", 48, &G::CD),
        array("CSS_CD", 64, &G::CSS_CD),
        array("PARS", 80, &G::PARS),
        array("MATO", 88, &G::MATO),
        array("SKO", 104, &G::SKO),
        array("RMSSD", 120, &G::RMSSD),
        array("SDSD", 136, &G::SDSD),
        array("CV", 152, &G::CV),
        array("AS", 168, &G::AS),
        array("EX", 184, &G::EX),
        array("MO", 200, &G::MO),
        array("AMO", 216, &G::AMO),
        scalar("RRMIN", 232, &G::RRMIN),
        scalar("RRMAX", 240, &G::RRMAX),
        array("TINN", 248, &G::TINN),
        array("VR", 264, &G::VR),
        array("IVR", 280, &G::IVR),
        array("PAPR", 296, &G::PAPR),
        array("VPR", 312, &G::VPR),
        array("INB", 328, &G::INB),
        array("SCATTERHEAP", 344, &G::SCATTERHEAP),
        scalar("K_30_15", 360, &G::K_30_15),
        array("TP", 368, &G::TP),
        array("SO_MS2", 384, &G::SO_MS2),
        array("SM_MS2", 400, &G::SM_MS2),
        array("SD_MS2", 416, &G::SD_MS2),
        array("SO", 432, &G::SO),
        array("SM", 448, &G::SM),
        array("SD", 464, &G::SD),
        array("SM_SD", 480, &G::SM_SD),
        array("IC", 496, &G::IC),
        array("IAPNC", 512, &G::IAPNC),
        array("TM", 528, &G::TM),
        array("TD", 544, &G::TD),
        scalar("ES", 560, &G::ES),
        scalar("GRES", 564, &G::GRES),
        array("GISTNORMA", 568, &G::GISTNORMA),
    });
}

// Distinct patterns let every BLOB byte be traced to its source: korvan byte i is i * 7 + 1 modulo
// 256, and extremum byte i is 200 - i.
TEST(AnalysisBlob, ExtremumTakesThePlaceOfTheGroupsLastByteAndWrongSizesAreRefused) {
    std::vector<std::uint8_t> korvan(kKorvanGroupBytes), extremum(kExtremumGroupBytes);
    for (std::size_t i = 0; i < korvan.size(); ++i) korvan[i] = std::uint8_t(i * 7 + 1);
    for (std::size_t i = 0; i < extremum.size(); ++i) extremum[i] = std::uint8_t(200 - i);
    const auto blob =
        makeAnalysisBlob(std::span<const std::uint8_t, kKorvanGroupBytes>(korvan),
                         std::span<const std::uint8_t, kExtremumGroupBytes>(extremum));
    // The size works out as 781025 = 780664 korvan bytes (all but the last of 780665) + 360
    // extremum bytes + 1 filler byte.
    ASSERT_EQ(blob.size(), 781025u);
    // Byte 780663, the last ECG slot's low byte, still comes from korvan; byte 780664, the korvan
    // image's last byte, is extremum[0] instead.
    EXPECT_EQ(blob[780663], korvan[780663]);
    EXPECT_EQ(blob[780664], extremum[0]);
    EXPECT_EQ(blob[781023], extremum[359]);

    std::vector<std::uint8_t> k2(kKorvanGroupBytes), e2(kExtremumGroupBytes);
    ASSERT_TRUE(splitAnalysisBlob(blob, std::span<std::uint8_t, kKorvanGroupBytes>(k2),
                                  std::span<std::uint8_t, kExtremumGroupBytes>(e2)));
    EXPECT_EQ(e2, extremum);
    // The korvan half comes back whole except for its last byte, which the BLOB no longer holds.
    EXPECT_TRUE(std::equal(k2.begin(), k2.end() - 1, korvan.begin()));

    // A blob one byte short must be refused before anything is written, so the output image keeps
    // its 0xEE fill.
    std::vector<std::uint8_t> shortBlob(blob.begin(), blob.end() - 1);
    std::vector<std::uint8_t> untouched(kKorvanGroupBytes, 0xEE);
    EXPECT_FALSE(splitAnalysisBlob(shortBlob, std::span<std::uint8_t, kKorvanGroupBytes>(untouched),
                                   std::span<std::uint8_t, kExtremumGroupBytes>(e2)));
    EXPECT_EQ(untouched[0], 0xEE);
}

// --- the codec's whole forms: groups, the library's images and the stored BLOB ----------------

namespace {

// A result with a value in every kind of field, the ECG slot whose high byte the BLOB gives to
// the extremum group included.
AnalysisGroups sampleGroups() {
    // The values sit at the edges of their types: the largest four-byte NN50, the smallest SHORT
    // in CARDIO[1], a tiny 1e-300 in the last spectrum point, and negatives in TD and NSR. The
    // last elements of TYPERR_M, FSP, SCATTER and the extremum arrays are set too.
    AnalysisGroups g;
    KorvanGroup& k = *g.korvan;
    k.TESTINGTIME = 300000;
    k.VALIDTESTING = 4;
    k.N_RR = 2;
    k.RR[1] = 812, k.RR[2] = 798;
    k.TYPERR_M[kMaxRR] = kBeatPremature;
    k.CSS = 73.25;
    k.TD = -0.1;
    k.NSR[5] = -2;
    k.FSP[kSpectrumPoints] = 1e-300;
    k.ZAKL = 11;
    k.NN50 = 0xFFFFFFFFu;
    k.SCATTER[kMaxRR][3] = 2.5;
    k.CARDIO[1] = -32768;
    // 0x7F01 puts 0x01 in the low byte at 780663 and 0x7F in the high byte at 780664, the byte the
    // BLOB overlays.
    k.CARDIO[kMaxCardio] = 0x7F01;
    // The low byte 0x25 is extremum image byte 0, so in the BLOB it lands on CARDIO's last high
    // byte.
    g.extremum.EXTREMUMINDEX[1] = 0x25;
    g.extremum.EXTREMUMINDEX[kPeaks] = -7;
    g.extremum.EXTREMUMVALUE[kPeaks] = 1234.5;
    return g;
}

// The group's stored image of N bytes, as writeBytes produces it.
template <std::size_t N, class G>
std::vector<std::uint8_t> imageOf(const G& group) {
    std::vector<std::uint8_t> out(N);
    writeBytes(group, std::span<std::uint8_t, N>(out.data(), N));
    return out;
}

}  // namespace

TEST(AnalysisCodec, GroupsMakeTheBlobOfTheirImagesAndComeBackButForTheOverlaidByte) {
    const AnalysisGroups g = sampleGroups();
    const auto korvan = imageOf<kKorvanGroupBytes>(*g.korvan);
    const auto extremum = imageOf<kExtremumGroupBytes>(g.extremum);
    const auto blob = encodeAnalysisBlob(*g.korvan, g.extremum);
    EXPECT_EQ(blob, makeAnalysisBlob(std::span<const std::uint8_t, kKorvanGroupBytes>(korvan),
                                     std::span<const std::uint8_t, kExtremumGroupBytes>(extremum)))
        << "straight from the groups, or through the images: one stored form";
    ASSERT_EQ(blob.size(), kAnalysisBlobBytes);
    EXPECT_EQ(blob[kAnalysisBlobBytes - 1], 0) << "the filler byte";

    const auto back = decodeAnalysisBlob(blob);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->extremum, g.extremum);
    KorvanGroup expected = *g.korvan;
    // The high byte of the last ECG slot is the extremum group's first byte (0x25).
    expected.CARDIO[kMaxCardio] = 0x2501;
    // The low byte 0x01 survives and only the high byte takes 0x25. Every other korvan field must
    // come back unchanged.
    EXPECT_TRUE(*back->korvan == expected);

    // decodeImages reads the two images separately, so no byte is overlaid and the korvan group
    // returns exactly.
    const AnalysisGroups fromImages =
        decodeImages(std::span<const std::uint8_t, kKorvanGroupBytes>(korvan),
                     std::span<const std::uint8_t, kExtremumGroupBytes>(extremum));
    EXPECT_TRUE(*fromImages.korvan == *g.korvan) << "an image keeps the group's last byte";
    EXPECT_EQ(fromImages.extremum, g.extremum);
}

// A stored BLOB read into groups and written again is the same BLOB, whatever its bytes: REALs
// that are not numbers keep their bits. What the data dictionary stores from groups it read
// is therefore what was there.
TEST(AnalysisCodec, AnyStoredBlobSurvivesDecodingAndEncodingByteForByte) {
    // Three steps give three different fill patterns, so each field decodes from different bytes
    // in each run; step 255 counts down from 7 modulo 256.
    for (const unsigned step : {1u, 131u, 255u}) {
        SCOPED_TRACE(step);
        std::vector<std::uint8_t> blob(kAnalysisBlobBytes);
        for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = std::uint8_t(i * step + 7);
        blob.back() = 0;  // the filler byte, which no group holds
        const auto groups = decodeAnalysisBlob(blob);
        ASSERT_TRUE(groups.has_value());
        // Equality with the input shows that decoding and encoding use the same offset for every
        // byte and alter no value on the way.
        EXPECT_EQ(encodeAnalysisBlob(*groups->korvan, groups->extremum), blob);
    }
}

TEST(AnalysisCodec, OnlyABlobOfTheStoredSizeDecodes) {
    // The empty blob, a bare korvan image and one byte either side of kAnalysisBlobBytes must all
    // fail, while a blob of the exact size decodes even when it holds only zeros.
    for (const std::size_t size :
         {std::size_t(0), kKorvanGroupBytes, kAnalysisBlobBytes - 1, kAnalysisBlobBytes + 1}) {
        const std::vector<std::uint8_t> wrong(size, 0x11);
        EXPECT_FALSE(decodeAnalysisBlob(wrong).has_value()) << size;
    }
    EXPECT_TRUE(decodeAnalysisBlob(std::vector<std::uint8_t>(kAnalysisBlobBytes)).has_value());
}
