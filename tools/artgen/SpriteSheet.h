#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace artgen {

struct SheetFrame {
    std::string name;
    Canvas picture;
};

struct PackedSheet {
    Canvas atlas;
    std::string plist;  // TexturePacker property list, format 2
};

// Packs the frames on shelves into a power-of-two atlas and describes each frame by its name.
PackedSheet packSheet(std::string_view textureFileName, std::vector<SheetFrame> frames);

}  // namespace artgen
