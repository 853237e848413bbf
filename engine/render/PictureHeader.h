#pragma once

#include <optional>
#include <string>

namespace engine {

struct PictureSize {
    int width = 0, height = 0;
};

// The size a PNG or JPEG file states in its header, read without decoding the pixels; nullopt
// for any other file, one that cannot be read, or a size no decoder would accept.
std::optional<PictureSize> pictureSizeFromHeader(const std::string& fullPath);

}  // namespace engine
