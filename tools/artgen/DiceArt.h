#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Palette.h"

namespace artgen {

// A white die (the match tints it with the seat colour) showing `face` 1..6.
Canvas drawDiceFace(int face, Colour body = palette::kWhite);
// Rolling frames 1..4: the die tumbling, blurred by speed.
Canvas drawDiceRolling(int frame);

}  // namespace artgen
