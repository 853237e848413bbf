#pragma once

#include <cairo.h>

#include <string_view>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

// The shared looks of the furniture: every panel, button and bar is built from these so that
// the whole game keeps one style (gold rims, warm wood, soft shadows, round corners).
namespace artgen::style {

// A wooden panel with a gold rim filling `r` (leave room for its shadow).
void panel(cairo_t* cr, Rect r, double radius);
// A light cream sheet set into a panel.
void sheet(cairo_t* cr, Rect r, double radius);
// A dark translucent well for text fields and list rows.
void well(cairo_t* cr, Rect r, double radius, double opacity = 0.35);
// A raised glossy button body in a tone.
void buttonBody(cairo_t* cr, Rect r, double radius, const palette::Tone& tone);
// A round glossy button body.
void roundBody(cairo_t* cr, double cx, double cy, double radius, const palette::Tone& tone);
// A gold ribbon banner for panel titles.
void ribbon(cairo_t* cr, Rect r);

// Button label: white with a darker outline of the tone.
void buttonLabel(cairo_t* cr, std::string_view text, double cx, double cy, double size,
                 double maxWidth, const palette::Tone& tone);

// Whole pictures built from the looks above.
Canvas textButton(int w, int h, std::string_view text, const palette::Tone& tone);
Canvas titleRibbon(int w, int h, std::string_view text);
// Words alone on a transparent picture, white with the brown outline.
Canvas words(int w, int h, std::string_view text, double size, Colour fill = palette::kWhite);

}  // namespace artgen::style
