#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

Canvas drawGameTitle();   // "gameTitle.png": QUADRAZO
Canvas drawVersus();      // "VS.png"
Canvas drawVersusGlow();  // "VSGlow.png"
Canvas drawRatePrompt();  // "rate_text.png"

}  // namespace artgen
