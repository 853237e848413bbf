#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "tools/artgen/Canvas.h"

// The game's icon for menus and launchers: a square board corner to corner in the four seat
// colours, the cross of the track and a die in the middle, drawn anew at each size so that the
// small ones stay sharp.
namespace artgen {

Canvas drawAppIcon(int size);

// The sizes the desktop's icon theme gets.
const std::vector<int>& appIconSizes();

// Writes outDir/<n>x<n>/apps/quadrazo.png for every size.
engine::Result<void> writeAppIcons(const std::filesystem::path& outDir);

}  // namespace artgen
