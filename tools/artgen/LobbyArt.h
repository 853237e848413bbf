#pragma once

#include <string_view>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

// The start menu's four mode tiles: a big glyph over a caption.
Canvas drawModeTile(Icon icon, std::string_view caption, const palette::Tone& tone);
// "room%d.png" 1..6: a tile whose middle stays plain for the prize and fee labels.
Canvas drawRoomTile(int number);
// "player_selection_box%d.png" 2..4.
Canvas drawPlayerCountBox(int players);
// "videoBtn.png": the free-coins video button.
Canvas drawVideoButton();

}  // namespace artgen
