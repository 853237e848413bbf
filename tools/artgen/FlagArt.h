#pragma once

#include <string_view>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace artgen {

// Country codes (lower case) the flag folder holds, besides the default flag. Most are drawn
// as simplified flags; a few whose flags are too detailed at 48 x 32 are cards with the code.
const std::vector<std::string_view>& flagCodes();
// "flage/<code>.png".
Canvas drawFlag(std::string_view code);
// "default_Flag.png": a neutral globe flag shown until the country is known.
Canvas drawDefaultFlag();

}  // namespace artgen
