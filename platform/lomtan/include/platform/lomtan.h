#pragma once
// Stand-in for the synthesis library: the entries the main program calls with a patient's
// birth data, and the two byte layouts that cross them. The values are computed
// deterministically from the birth data (same input, same output) so that the windows and
// reports that show them have something to show; they carry no clinical meaning.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::lomtan {

constexpr std::size_t kPassGroupBytes = 15;
constexpr std::size_t kLomtanGroupBytes = 544;
constexpr int kChannels = 12;

// PASSGROUP: the birth data handed to every entry (packed, little-endian).
struct PassGroup {
    std::int32_t BIRTHDAY = 0;  // day number
    std::uint8_t SEX = 0;       // 1 male, 2 female
    std::uint8_t BIRTHDHOUR = 0;
    std::uint8_t BIRTHDMIN = 0;
    std::int16_t F01 = 0;  // birth-place longitude, degrees
    std::int16_t F02 = 0;  // longitude, minutes
    std::int16_t F03 = 0;  // latitude, degrees
    std::int16_t F04 = 0;  // latitude, minutes
    bool operator==(const PassGroup&) const = default;
};

// PERS:LOMTANGROUP: the synthesis results stored with a patient. Arrays are 0-based here:
// element [i][j] is the stored element (i+1, j+1); the last index varies fastest in the bytes.
struct LomtanGroup {
    std::array<std::array<double, 2>, 2> REZULT2{};
    std::array<std::array<double, 2>, 3> REZULT3{};
    std::array<std::array<double, 2>, 4> REZULT4{};
    std::array<std::array<double, 2>, 7> REZULT7{};
    std::array<double, kChannels> REZULT121{};
    std::array<double, kChannels> REZULT121_1{};
    std::array<double, kChannels> REZULT122{};
    bool operator==(const LomtanGroup&) const = default;
};

void writeBytes(const PassGroup& g, std::span<std::uint8_t, kPassGroupBytes> out);
PassGroup readPassGroup(std::span<const std::uint8_t, kPassGroupBytes> in);
void writeBytes(const LomtanGroup& g, std::span<std::uint8_t, kLomtanGroupBytes> out);
LomtanGroup readLomtanGroup(std::span<const std::uint8_t, kLomtanGroupBytes> in);

// The synthesis values of a birth; nullopt (the library's failure) when there is no birth
// date. Values lie in 0..100.
std::optional<LomtanGroup> compute(const PassGroup& pass);

// The library's entries as the main program calls them: each memory argument after its
// length in bytes (an array after its element count).
extern "C" {
void LOMTAN32_INIT(const void* globalErrors, const void* iniManager);
void LOMTAN32_KILL();
// 0 = failure (the caller then zeroes the group), other = done.
std::int32_t LOMTAN(std::int32_t passBytes, const std::uint8_t* pass, std::int32_t groupBytes,
                    std::uint8_t* group);
}

}  // namespace platform::lomtan
