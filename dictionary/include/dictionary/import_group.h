#pragma once
// IMPORTGROUP: the reply record to a calling program (5,440 bytes, packed, little-endian, REAL
// an 8-byte IEEE double, the comment in Windows-1251 blank-padded). The recording window fills
// it, the frame sends it when the program closes, and the sibling report generator reads the
// same layout from its own table. Arrays are 0-based here: [i][j] is the stored element
// (i+1, j+1), and the last index varies fastest in the bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dictionary {

inline constexpr std::size_t kImportGroupBytes = 5440;
inline constexpr std::size_t kImportCommentBytes = 5000;

struct ImportGroup {
    std::int32_t RESDATE = 0;  // examination date, day number
    std::int32_t RESTIME = 0;  // examination time, clock value
    std::array<std::array<double, 2>, 2> REZULT2{};
    std::array<double, 3> REZULT3{};
    std::array<double, 4> REZULT4{};
    std::array<double, 7> REZULT7{};
    std::array<double, 12> REZULT121{};
    std::array<double, 12> REZULT121_1{};
    std::array<double, 12> REZULT122{};
    // UTF-8 here; the byte image holds its first 5,000 characters in Windows-1251 (a character
    // the code page lacks becomes '?'), blank-padded.
    std::string COMMENT;
    bool operator==(const ImportGroup&) const = default;
};

// Byte offsets of the fields in the record.
namespace importOffset {
inline constexpr std::size_t kResdate = 0;
inline constexpr std::size_t kRestime = 4;
inline constexpr std::size_t kRezult2 = 8;
inline constexpr std::size_t kRezult3 = 40;
inline constexpr std::size_t kRezult4 = 64;
inline constexpr std::size_t kRezult7 = 96;
inline constexpr std::size_t kRezult121 = 152;
inline constexpr std::size_t kRezult121_1 = 248;
inline constexpr std::size_t kRezult122 = 344;
inline constexpr std::size_t kComment = 440;
}  // namespace importOffset

void writeBytes(const ImportGroup& g, std::span<std::uint8_t, kImportGroupBytes> out);
// The comment comes back without its padding blanks.
ImportGroup readImportGroup(std::span<const std::uint8_t, kImportGroupBytes> in);

}  // namespace dictionary
