#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Result.h"

namespace engine {

// One frame as a TexturePacker plist describes it, before its texture is known.
struct SheetFrame {
    std::string name;
    Rect rect;  // pixels, top-left origin
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

struct SpriteSheet {
    std::vector<SheetFrame> frames;
    // The picture as the metadata names it, best first (realTextureFileName, textureFileName);
    // empty when it names none.
    std::vector<std::string> textureFiles;
};

// Reads a TexturePacker plist (formats 2 and 3). Outside input: every malformed piece is an
// error value, never a crash.
Result<SpriteSheet> parseSpriteSheetPlist(std::string_view xml);

}  // namespace engine
