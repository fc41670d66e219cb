/*
 * Reads just enough of a PNG, JPEG or BMP header to learn the picture's kind, pixel size and
 * resolution, without decoding any pixels. probeImage tries the readers in turn, PNG, then JPEG,
 * then BMP, and takes the first that recognises the bytes. It then refuses the result if either
 * side is zero or above kMaxSide. Each reader checks its offsets against the length before it
 * reads, and a resolution that is absent or implausible leaves the 96 of ImageInfo.
 */
#include "images.h"

#include <cstring>

namespace platform::wordserver {

namespace {

// Big-endian readers serve the PNG and JPEG fields and little-endian ones serve BMP; the caller
// must already have checked that the bytes from `at` exist.
std::uint32_t be16(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}
std::uint32_t le16(std::string_view b, std::size_t at) {
    return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}
std::uint32_t le32(std::string_view b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// A resolution outside what any scanner or screen writes is taken as unknown.
double plausibleDpi(double dpi) {
    return dpi >= 10 && dpi <= 10000 ? dpi : 96;
}

constexpr std::uint32_t kMaxSide = 100000;

std::optional<ImageInfo> png(std::string_view b) {
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes cover the signature and the IHDR chunk's length, type, 13 data bytes and CRC, so
    // the width at offset 16 and the height at offset 20 are known to be present.
    if (b.size() < 33 || std::memcmp(b.data(), sig, 8) != 0 || b.substr(12, 4) != "IHDR")
        return std::nullopt;
    ImageInfo info{"png", "image/png", be32(b, 16), be32(b, 20)};
    // pHYs, when present, comes before the image data.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the step of
        // 12 + length. A length reaching past the end stops the walk, keeping the size already
        // read.
        const std::uint32_t length = be32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > b.size() - at - 12) break;
        // pHYs holds pixels per metre for x and y and a unit byte, where 1 means metres: 3780 per
        // metre times 0.0254 gives 96.012 dpi.
        if (type == "pHYs" && length == 9 && std::uint8_t(b[at + 16]) == 1) {
            info.dpiX = plausibleDpi(be32(b, at + 8) * 0.0254);
            info.dpiY = plausibleDpi(be32(b, at + 12) * 0.0254);
        }
        at += 12 + length;
    }
    return info;
}

std::optional<ImageInfo> jpeg(std::string_view b) {
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8)
        return std::nullopt;
    ImageInfo info{"jpeg", "image/jpeg"};
    bool sized = false;
    // Segments are walked until a start-of-frame gives the size; a stream that ends or reaches its
    // scan without one is refused.
    for (std::size_t at = 2; at + 4 <= b.size() && !sized;) {
        if (std::uint8_t(b[at]) != 0xFF) return std::nullopt;
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers carry no length field, so only their two bytes are stepped over.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
        const std::uint32_t length = be16(b, at + 2);
        // The length counts its own two bytes but not the marker, so the segment's data is length
        // - 2 bytes starting at at + 4.
        if (length < 2 || at + 2 + length > b.size()) return std::nullopt;
        const std::string_view seg = b.substr(at + 4, length - 2);
        if (marker == 0xE0 && seg.size() >= 12 &&
            seg.substr(0, 5) == std::string_view("JFIF\0", 5)) {
            // Density unit 1 is per inch and 2 is per centimetre: 118 per centimetre times 2.54
            // gives 299.72 dpi. Unit 0, an aspect ratio only, leaves 96.
            const int units = std::uint8_t(seg[7]);
            const double x = be16(seg, 8), y = be16(seg, 10);
            if (units == 1) {
                info.dpiX = plausibleDpi(x);
                info.dpiY = plausibleDpi(y);
            } else if (units == 2) {
                info.dpiX = plausibleDpi(x * 2.54);
                info.dpiY = plausibleDpi(y * 2.54);
            }
        }
        // C4, C8 and CC lie in the range but are excluded; in a frame the data holds the precision
        // byte, then the height, then the width.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && seg.size() >= 5) {
            info.heightPx = be16(seg, 1);
            info.widthPx = be16(seg, 3);
            sized = true;
        }
        at += 2 + length;
    }
    if (!sized) return std::nullopt;
    return info;
}

std::optional<ImageInfo> bmp(std::string_view b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    // A 12-byte header stores 16-bit sizes; one of 40 bytes or more stores signed 32-bit sizes,
    // where a negative height means rows stored top-down.
    const std::uint32_t header = le32(b, 14);
    ImageInfo info{"bmp", "image/bmp"};
    if (header == 12) {
        info.widthPx = le16(b, 18);
        info.heightPx = le16(b, 20);
        return info;
    }
    if (header < 40 || b.size() < 14 + 40) return std::nullopt;
    const std::int32_t w = std::int32_t(le32(b, 18)), h = std::int32_t(le32(b, 22));
    if (w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
    info.widthPx = std::uint32_t(w);
    info.heightPx = std::uint32_t(h < 0 ? -h : h);  // negative: stored top-down
    // Pixels per metre are converted as for PNG; zero or negative values leave 96.
    const std::int32_t ppmX = std::int32_t(le32(b, 38)), ppmY = std::int32_t(le32(b, 42));
    if (ppmX > 0) info.dpiX = plausibleDpi(ppmX * 0.0254);
    if (ppmY > 0) info.dpiY = plausibleDpi(ppmY * 0.0254);
    return info;
}

}  // namespace

// Each reader checks its own leading bytes, and those differ between the three formats, so at most
// one of them accepts a given input.
std::optional<ImageInfo> probeImage(std::string_view bytes) {
    std::optional<ImageInfo> info = png(bytes);
    if (!info) info = jpeg(bytes);
    if (!info) info = bmp(bytes);
    if (!info || info->widthPx == 0 || info->heightPx == 0 || info->widthPx > kMaxSide ||
        info->heightPx > kMaxSide)
        return std::nullopt;
    return info;
}

}  // namespace platform::wordserver
