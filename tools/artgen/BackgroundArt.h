#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

// Full-screen backgrounds, larger than 720 x 1280 so that wider and taller windows stay
// covered. Opaque: they are written as JPEG.
Canvas drawMenuBackground();   // "gameBg.jpg"
Canvas drawMatchBackground();  // "ingame_bg.jpg"
// "defaultMoreGames.jpg": the placeholder icon of a promoted game.
Canvas drawMoreGamesPlaceholder();

}  // namespace artgen
