/*
 * Converts the result groups to and from fixed-size little-endian byte images. A visitor walks
 * each group's fields in declaration order, expands nested arrays element by element and stores
 * each scalar in sizeof(T) bytes. Floating-point values are stored as their bit patterns. The
 * analysis blob packs the korvan and extremum images into one buffer. Every function that builds
 * or splits it places the extremum image at offset kKorvanGroupBytes - 1, so the two images share
 * that one byte.
 */
#include "pulvek/groups.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace pulvek {
namespace {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Little-endian field writer and reader over a fixed span; sizes are checked by the callers'
// final position assertion, so a field list that drifts from the stored size fails at once.
template <class T>
void storeLE(std::uint8_t* p, T value) {
    using U = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>,
                           std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    // A floating-point value is copied bit for bit into an unsigned integer of the same size, so
    // it can be split with shifts like any integer.
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = std::uint8_t(bits >> (8 * i));
}

template <class T>
T loadLE(const std::uint8_t* p) {
    using U = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>,
                           std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;
    U bits = 0;
    // Byte i supplies bits 8i..8i+7: for a 16-bit field the bytes {0x34, 0x12} give 0x1234.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= U(U(p[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Lets Writer and Reader recurse through nested Array1s down to scalar elements.
template <class T>
struct IsArray1 : std::false_type {};
template <class T, std::size_t N>
struct IsArray1<Array1<T, N>> : std::true_type {};

// The field name is ignored. Each scalar advances p by its size, so the image has no padding.
struct Writer {
    std::uint8_t* p;
    template <class T>
    void operator()(const char*, const T& field) {
        put(field);
    }
    template <class T>
    void put(const T& v) {
        if constexpr (IsArray1<T>::value) {
            for (const auto& item : v) put(item);
        } else {
            storeLE(p, v);
            p += sizeof(T);
        }
    }
};

struct Reader {
    const std::uint8_t* p;
    template <class T>
    void operator()(const char*, T& field) {
        get(field);
    }
    template <class T>
    void get(T& v) {
        if constexpr (IsArray1<T>::value) {
            for (auto& item : v) get(item);
        } else {
            v = loadLE<T>(p);
            p += sizeof(T);
        }
    }
};

// The assert that checks the size is compiled out under NDEBUG, where a mismatch goes unchecked.
template <class G, std::size_t N>
void write(const G& g, std::span<std::uint8_t, N> out) {
    Writer w{out.data()};
    forEachField(g, w);
    assert(w.p == out.data() + N);
}

template <class G, std::size_t N>
void read(std::span<const std::uint8_t, N> in, G& g) {
    Reader r{in.data()};
    forEachField(g, r);
    assert(r.p == in.data() + N);
}

}  // namespace

void writeBytes(const KorvanGroup& g, std::span<std::uint8_t, kKorvanGroupBytes> out) {
    write(g, out);
}
void readBytes(std::span<const std::uint8_t, kKorvanGroupBytes> in, KorvanGroup& g) {
    read(in, g);
}
void writeBytes(const ExtremumGroup& g, std::span<std::uint8_t, kExtremumGroupBytes> out) {
    write(g, out);
}
void readBytes(std::span<const std::uint8_t, kExtremumGroupBytes> in, ExtremumGroup& g) {
    read(in, g);
}
void writeBytes(const NormaGroup& g, std::span<std::uint8_t, kNormaGroupBytes> out) {
    write(g, out);
}
void readBytes(std::span<const std::uint8_t, kNormaGroupBytes> in, NormaGroup& g) {
    read(in, g);
}

// The blob is zero-filled, so bytes past the extremum image stay zero. The extremum image's first
// byte replaces the korvan image's last byte.
std::vector<std::uint8_t> makeAnalysisBlob(
    std::span<const std::uint8_t, kKorvanGroupBytes> korvan,
    std::span<const std::uint8_t, kExtremumGroupBytes> extremum) {
    std::vector<std::uint8_t> blob(kAnalysisBlobBytes, 0);
    std::copy(korvan.begin(), korvan.end(), blob.begin());
    std::copy(extremum.begin(), extremum.end(), blob.begin() + (kKorvanGroupBytes - 1));
    return blob;
}

// On a size mismatch it returns false and leaves both outputs untouched. The shared byte is copied
// into both outputs.
bool splitAnalysisBlob(std::span<const std::uint8_t> blob,
                       std::span<std::uint8_t, kKorvanGroupBytes> korvan,
                       std::span<std::uint8_t, kExtremumGroupBytes> extremum) {
    if (blob.size() != kAnalysisBlobBytes) return false;
    std::copy_n(blob.begin(), kKorvanGroupBytes, korvan.begin());
    std::copy_n(blob.begin() + (kKorvanGroupBytes - 1), kExtremumGroupBytes, extremum.begin());
    return true;
}

// Serializes the groups straight into the blob with the same layout as makeAnalysisBlob. The
// extremum write overwrites the korvan image's last byte.
std::vector<std::uint8_t> encodeAnalysisBlob(const KorvanGroup& korvan,
                                             const ExtremumGroup& extremum) {
    std::vector<std::uint8_t> blob(kAnalysisBlobBytes, 0);
    writeBytes(korvan, std::span<std::uint8_t, kKorvanGroupBytes>(blob.data(), kKorvanGroupBytes));
    writeBytes(extremum, std::span<std::uint8_t, kExtremumGroupBytes>(
                             blob.data() + (kKorvanGroupBytes - 1), kExtremumGroupBytes));
    return blob;
}

// Any size other than kAnalysisBlobBytes gives nullopt.
std::optional<AnalysisGroups> decodeAnalysisBlob(std::span<const std::uint8_t> blob) {
    if (blob.size() != kAnalysisBlobBytes) return std::nullopt;
    return decodeImages(
        std::span<const std::uint8_t, kKorvanGroupBytes>(blob.data(), kKorvanGroupBytes),
        std::span<const std::uint8_t, kExtremumGroupBytes>(blob.data() + (kKorvanGroupBytes - 1),
                                                           kExtremumGroupBytes));
}

AnalysisGroups decodeImages(std::span<const std::uint8_t, kKorvanGroupBytes> korvan,
                            std::span<const std::uint8_t, kExtremumGroupBytes> extremum) {
    AnalysisGroups g;
    // Reads into the group g.korvan points to.
    readBytes(korvan, *g.korvan);
    readBytes(extremum, g.extremum);
    return g;
}

}  // namespace pulvek
