#pragma once
// What the server needs to know of a picture before it embeds it: its kind and its size. Only
// the headers are read; the picture goes into the package unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::wordserver {

struct ImageInfo {
    std::string extension;    // "png", "jpeg", "bmp": the part name's extension
    std::string contentType;  // image/png, image/jpeg, image/bmp
    std::uint32_t widthPx = 0;
    std::uint32_t heightPx = 0;
    double dpiX = 96;  // from the picture when it says, else the screen's 96
    double dpiY = 96;
};

// Nothing when the bytes are not a PNG, JPEG or BMP picture with a readable size.
std::optional<ImageInfo> probeImage(std::string_view bytes);

}  // namespace platform::wordserver
