#pragma once

#include <cairo.h>

#include <string_view>

#include "tools/artgen/Colour.h"
#include "tools/artgen/Palette.h"

// Words on pictures, in the game font (Comic Neue Bold through FreeType).
namespace artgen {

struct TextStyle {
    double size = 32;
    Colour fill = palette::kWhite;
    Colour outline = palette::kOutlineBrown;
    double outlineWidth = 0;  // pixels each side of the glyph edge; 0 draws none
    bool shadow = true;
    double maxWidth = 0;  // shrinks the size until the widest line fits; 0 leaves it
    double lineSpacing = 1.12;
};

// The path of the font file the art and the game use.
const char* gameFontPath();
// The game font's cairo face (shared, never null: falls back to a built-in sans face).
cairo_font_face_t* gameFontFace();

// Draws `text` (lines split at '\n') centred on (cx, cy): capital letters sit on the centre.
void drawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style);
// Width in pixels of the widest line at `size`.
double textWidth(cairo_t* cr, std::string_view text, double size);

}  // namespace artgen
