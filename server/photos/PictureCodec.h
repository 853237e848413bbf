#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace server {

// A decoded picture: 8-bit RGBA rows, top to bottom.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes a whole PNG or JPEG file (told apart by its signature). A picture of more than
// `maxPixels` pixels is refused from its header, before its rows are read; a truncated or
// corrupt file is refused, never half-decoded.
engine::Result<Picture> decodePicture(std::string_view file, std::size_t maxPixels);

// The picture as a PNG file; empty on failure.
std::string encodePng(const Picture& picture);

}  // namespace server
