/*
 * Converts an ImportGroup to and from a fixed record of kImportGroupBytes bytes. The record holds
 * RESDATE and RESTIME as 32-bit integers, every REAL array as consecutive doubles, and a CP1251
 * comment padded with spaces. writeBytes and readImportGroup use the same importOffset positions
 * and both walk the arrays through forEachArray, so the two directions agree on array order and
 * offsets. put and get fix the byte order as little-endian whatever the host's.
 */
#include "dictionary/import_group.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace dictionary {
namespace {

// Copies the value's bits into an unsigned integer of the same width and stores the lowest byte
// first; for example, the 32-bit value 0x01020304 becomes the bytes 04 03 02 01.
template <class T>
void put(std::uint8_t* p, T value) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = std::uint8_t(bits >> (8 * i));
}

template <class T>
T get(const std::uint8_t* p) {
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= U(p[i]) << (8 * i);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Visits the REAL arrays in stored order with their offsets.
template <class G, class F>
void forEachArray(G& g, F&& f) {
    namespace o = importOffset;
    f(o::kRezult2, std::span(g.REZULT2[0]));
    // The second row starts 16 bytes after the first, which is the room of two doubles.
    f(o::kRezult2 + 16, std::span(g.REZULT2[1]));
    f(o::kRezult3, std::span(g.REZULT3));
    f(o::kRezult4, std::span(g.REZULT4));
    f(o::kRezult7, std::span(g.REZULT7));
    f(o::kRezult121, std::span(g.REZULT121));
    f(o::kRezult121_1, std::span(g.REZULT121_1));
    f(o::kRezult122, std::span(g.REZULT122));
}

}  // namespace

void writeBytes(const ImportGroup& g, std::span<std::uint8_t, kImportGroupBytes> out) {
    std::uint8_t* p = out.data();
    put(p + importOffset::kResdate, g.RESDATE);
    put(p + importOffset::kRestime, g.RESTIME);
    // Each array's values go one after another from its offset, eight bytes apart, in the span's
    // order.
    forEachArray(g, [p](std::size_t at, auto values) {
        for (double v : values) {
            put(p + at, v);
            at += sizeof(double);
        }
    });
    const std::string text =
        platform::text::toCp1251(platform::text::leftChars(g.COMMENT, kImportCommentBytes));
    // The copy never runs past the comment field, whatever length the conversion returns.
    const std::size_t n = std::min(text.size(), kImportCommentBytes);
    std::copy_n(text.data(), n, p + importOffset::kComment);
    // Fills the rest of the field, up to the end of the record, with spaces.
    std::fill(p + importOffset::kComment + n, p + kImportGroupBytes, std::uint8_t(' '));
}

ImportGroup readImportGroup(std::span<const std::uint8_t, kImportGroupBytes> in) {
    const std::uint8_t* p = in.data();
    ImportGroup g;
    g.RESDATE = get<std::int32_t>(p + importOffset::kResdate);
    g.RESTIME = get<std::int32_t>(p + importOffset::kRestime);
    forEachArray(g, [p](std::size_t at, auto values) {
        for (double& v : values) {
            v = get<double>(p + at);
            at += sizeof(double);
        }
    });
    // The whole field is taken, padding included, and passes through clip before the conversion
    // from CP1251.
    const std::string_view stored(reinterpret_cast<const char*>(p + importOffset::kComment),
                                  kImportCommentBytes);
    g.COMMENT = platform::text::fromCp1251(platform::text::clip(stored));
    return g;
}

}  // namespace dictionary
