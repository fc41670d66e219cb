/*
 * Packs and unpacks the two byte layouts declared in the header and computes the group from birth
 * data. LOMTAN ties these together: it checks the lengths and pointers, unpacks the pass bytes,
 * computes the group and packs it into the caller's buffer. compute turns the birth time and place
 * into twelve channel values, then fills the grouped arrays with averages over subsets of the
 * channels. No state is kept between calls, and the INIT and KILL entries do nothing.
 */
#include "platform/lomtan.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace platform::lomtan {
namespace {

template <class T>
void put(std::uint8_t* p, T v) {
    // memcpy allows the odd offsets used below (7, 9, ...), where a direct typed store could be
    // unaligned.
    std::memcpy(p, &v, sizeof v);  // little-endian host (x86-64, arm64)
}

template <class T>
T get(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rounds to two decimals: 33.337 × 100 = 3333.7, which rounds to 3334 and gives 33.34.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
double clamp100(double v) {
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// Visits every REAL of the group in stored order.
template <class G, class F>
void forEachReal(G& g, F&& f) {
    for (auto& row : g.REZULT2)
        for (auto& v : row) f(v);
    for (auto& row : g.REZULT3)
        for (auto& v : row) f(v);
    for (auto& row : g.REZULT4)
        for (auto& v : row) f(v);
    for (auto& row : g.REZULT7)
        for (auto& v : row) f(v);
    for (auto& v : g.REZULT121) f(v);
    for (auto& v : g.REZULT121_1) f(v);
    for (auto& v : g.REZULT122) f(v);
}

}  // namespace

void writeBytes(const PassGroup& g, std::span<std::uint8_t, kPassGroupBytes> out) {
    std::uint8_t* p = out.data();
    // The fields are packed with no padding: 4 bytes of day number, single bytes at 4, 5 and 6,
    // then four int16 at 7, 9, 11 and 13, ending at byte 15.
    put(p + 0, g.BIRTHDAY);
    put(p + 4, g.SEX);
    put(p + 5, g.BIRTHDHOUR);
    put(p + 6, g.BIRTHDMIN);
    put(p + 7, g.F01);
    put(p + 9, g.F02);
    put(p + 11, g.F03);
    put(p + 13, g.F04);
}

PassGroup readPassGroup(std::span<const std::uint8_t, kPassGroupBytes> in) {
    const std::uint8_t* p = in.data();
    PassGroup g;
    g.BIRTHDAY = get<std::int32_t>(p + 0);
    g.SEX = p[4];
    g.BIRTHDHOUR = p[5];
    g.BIRTHDMIN = p[6];
    g.F01 = get<std::int16_t>(p + 7);
    g.F02 = get<std::int16_t>(p + 9);
    g.F03 = get<std::int16_t>(p + 11);
    g.F04 = get<std::int16_t>(p + 13);
    return g;
}

void writeBytes(const LomtanGroup& g, std::span<std::uint8_t, kLomtanGroupBytes> out) {
    std::size_t at = 0;
    // at grows by 8 for each value and reaches 544 after the 68th.
    forEachReal(g, [&](double v) {
        put(out.data() + at, v);
        at += sizeof(double);
    });
}

LomtanGroup readLomtanGroup(std::span<const std::uint8_t, kLomtanGroupBytes> in) {
    LomtanGroup g;
    std::size_t at = 0;
    forEachReal(g, [&](double& v) {
        v = get<double>(in.data() + at);
        at += sizeof(double);
    });
    return g;
}

std::optional<LomtanGroup> compute(const PassGroup& pass) {
    // A zero or negative day number counts as no birth date.
    if (pass.BIRTHDAY <= 0) return std::nullopt;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // Time of birth in days; place in degrees. Three slow cycles of different periods give
    // each birth its own, reproducible pattern over the twelve channels.
    const double t = pass.BIRTHDAY + (pass.BIRTHDHOUR * 60.0 + pass.BIRTHDMIN) / 1440.0;
    // Degrees plus minutes over 60: 37 and 30 give 37.5.
    const double lon = pass.F01 + pass.F02 / 60.0;
    const double lat = pass.F03 + pass.F04 / 60.0;
    const double sexShift = pass.SEX == 2 ? std::numbers::pi / 12.0 : 0.0;
    LomtanGroup g;
    for (int i = 0; i < kChannels; ++i) {
        const double a = kTwoPi * (t / 365.2425 + i / 12.0) + lon * std::numbers::pi / 180.0;
        const double b = kTwoPi * (t / 29.530589) + i * std::numbers::pi / 6.0 + sexShift;
        const double c = kTwoPi * (t / 27.321661) + i * std::numbers::pi / 4.0;
        const double latTerm = std::cos(lat * std::numbers::pi / 180.0 * (i + 1));
        // Before clamping, the sum lies within 50 ± (32 + 10 + 5), that is 3..97, so the clamp
        // never changes it; the next line lies within 10..90.
        g.REZULT121[i] = round2(clamp100(50 + 32 * std::sin(a) + 10 * std::sin(b) + 5 * latTerm));
        g.REZULT121_1[i] = round2(clamp100(50 + 28 * std::sin(c) + 12 * std::cos(a)));
        // A weighted mean of two values in 0..100 stays in 0..100.
        g.REZULT122[i] = round2(clamp100(0.6 * g.REZULT121[i] + 0.4 * g.REZULT121_1[i]));
    }
    // The grouped arrays: channel sums over fixed groupings, as shares of their maximum.
    const auto share = [&](int first, int count, int step) {
        double s = 0;
        // Indices wrap modulo 12; share(1, 6, 2) averages channels 1, 3, 5, 7, 9 and 11.
        for (int k = 0; k < count; ++k) s += g.REZULT122[(first + k * step) % kChannels];
        return round2(s / count);
    };
    for (int i = 0; i < 2; ++i) {
        g.REZULT2[i][0] = share(i, 6, 2);
        // The second column is the complement to 100 of the first.
        g.REZULT2[i][1] = round2(100 - g.REZULT2[i][0]);
    }
    for (int i = 0; i < 3; ++i) {
        g.REZULT3[i][0] = share(i, 4, 3);
        g.REZULT3[i][1] = round2(100 - g.REZULT3[i][0]);
    }
    for (int i = 0; i < 4; ++i) {
        g.REZULT4[i][0] = share(i, 3, 4);
        g.REZULT4[i][1] = round2(100 - g.REZULT4[i][0]);
    }
    for (int i = 0; i < 7; ++i) {
        // count 2 and step 5 take channels i and i + 5.
        g.REZULT7[i][0] = share(i, 2, 5);
        g.REZULT7[i][1] = round2(100 - g.REZULT7[i][0]);
    }
    return g;
}

extern "C" {

void LOMTAN32_INIT(const void*, const void*) {}

void LOMTAN32_KILL() {}

std::int32_t LOMTAN(std::int32_t passBytes, const std::uint8_t* pass, std::int32_t groupBytes,
                    std::uint8_t* group) {
    // A wrong length or a null pointer fails with 0 before any byte is read or written.
    if (passBytes != static_cast<std::int32_t>(kPassGroupBytes) ||
        groupBytes != static_cast<std::int32_t>(kLomtanGroupBytes) || !pass || !group) {
        return 0;
    }
    const auto result = compute(
        readPassGroup(std::span<const std::uint8_t, kPassGroupBytes>(pass, kPassGroupBytes)));
    // Without a birth date the group buffer is left as it was.
    if (!result) return 0;
    writeBytes(*result, std::span<std::uint8_t, kLomtanGroupBytes>(group, kLomtanGroupBytes));
    return 1;
}

}  // extern "C"

}  // namespace platform::lomtan
