#pragma once

#include <string_view>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/Palette.h"

namespace artgen {

// A round glossy button with a glyph, filling a `size` square.
Canvas drawIconButton(int size, Icon icon, const palette::Tone& tone);
// A wide button with a glyph on its left and words beside it.
Canvas drawIconTextButton(int w, int h, Icon icon, std::string_view text,
                          const palette::Tone& tone);
// The round red badge that carries the notification count.
Canvas drawBadge(int size);
// Check boxes: the empty box, and the ticked one (also the accept button of a list row).
Canvas drawCheckBox(bool ticked);
// The red cross square that declines a row.
Canvas drawDeclineBox();
// Page arrows of the more-games strip.
Canvas drawArrowButton(bool pointsLeft);

}  // namespace artgen
