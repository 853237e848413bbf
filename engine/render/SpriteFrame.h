#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// A light value: which part of a shared texture shows one picture of a sprite sheet.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    // Pixels in the texture, top-left origin. Width and height are the frame as shown; when
    // rotated, the sheet holds it turned 90 degrees clockwise, so it covers rect.height pixels
    // across and rect.width pixels down from (rect.x, rect.y).
    Rect rect;
    bool rotated = false;
    // Centre of the trimmed picture relative to the centre of the untrimmed one, pixels, y up.
    Vec2 offset;
    // The picture's size before trimming, pixels.
    Size originalSize;
    std::string name;
};

}  // namespace engine
