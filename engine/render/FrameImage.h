#pragma once

#include <vector>

#include "engine/core/Color.h"

namespace engine {

// Pixels read back from a frame, row by row from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<Color4B> pixels;

    // Pixel coordinates, top-left origin; transparent black outside the frame.
    Color4B at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

}  // namespace engine
