#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// The window's size for a wanted frame on a screen whose usable area (without panels) is
// `usable`: the wanted size when it fits with room for the title bar, else the largest size of
// the same shape that does. Never below 1 x 1; an unknown screen (0 x 0) changes nothing.
Size windowSizeForScreen(Size wanted, Size usable);

// The least the player may shrink a window that opened at `window`: half the design size, where
// the smallest labels can still be read, or the opening size itself when that is smaller.
Size windowMinimumSize(Size window);

}  // namespace engine
