/*
 * Draws the title, the versus picture with its glow, and the rating prompt, each on a new Canvas
 * of fixed size with coordinates chosen for that size. Layers go from back to front, and lettering
 * is stroked from the widest line to the narrowest before it is filled, which leaves nested rims.
 * The title sets its word letter by letter through colourfulWord, while the prompt uses drawText.
 * All the lettering takes its face from gameFontFace.
 */
#include "tools/artgen/TitleArt.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "tools/artgen/DiceArt.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Text.h"

namespace artgen {
namespace {

using namespace palette;

// Letters one by one in the four seat colours, thick brown rims, a gold glow behind.
void colourfulWord(cairo_t* cr, const std::string& word, double cx, double baseline, double size,
                   double tilt) {
    cairo_save(cr);
    cairo_set_font_face(cr, gameFontFace());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t all;
    cairo_text_extents(cr, word.c_str(), &all);
    const double spacing = size * 0.02;
    // Finds the left edge of the centred word, counting one gap fewer than there are letters.
    // Eight letters at size 104 have seven gaps of 2.08, adding 14.56 to the width.
    double x = cx - (all.x_advance + spacing * (word.size() - 1)) / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        // Each byte is drawn as a letter of its own, so the word must be plain ASCII.
        const std::string letter(1, word[i]);
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        // Even letters lean left and sit on the baseline, odd ones lean right and are raised by 5%
        // of the size. At size 104 that is 5.2 pixels.
        const double wobble = (i % 2 == 0 ? -1 : 1) * tilt;
        const double lift = (i % 2 == 0 ? 0 : size * 0.05);
        auto path = [&](cairo_t* c) {
            cairo_save(c);
            cairo_set_font_face(c, gameFontFace());
            cairo_set_font_size(c, size);
            // The origin moves to the letter's middle, 0.35 of the size above its baseline, so it
            // rocks in place instead of swinging about its foot. The move below undoes the offset,
            // and with no tilt the letter would start at x on its lifted baseline.
            cairo_translate(c, x + e.x_advance / 2, baseline - lift - size * 0.35);
            cairo_rotate(c, wobble);
            cairo_move_to(c, -e.x_advance / 2, size * 0.35);
            cairo_text_path(c, letter.c_str());
            cairo_restore(c);
        };
        const Colour colour = kSeat[i % 4];
        cairo_new_path(cr);
        path(cr);
        setColour(cr, kWoodDark);
        // Strokes reach half their width outwards. At size 104 the brown one extends about 8.3 and
        // the white one 3.6, so some 4.7 pixels of brown stay visible outside the white. The
        // gradient fill comes last and covers the inner halves.
        cairo_set_line_width(cr, size * 0.16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, size * 0.07);
        cairo_stroke_preserve(cr);
        verticalGradient(cr, baseline - size * 0.8, baseline, colour.lighter(0.35),
                         kSeatDark[i % 4]);
        cairo_fill(cr);
        // Shine on the upper part of each letter.
        cairo_save(cr);
        // The fill used up the path, so it is traced again as a clip. The shine then covers only
        // the part of the letter from 1.0 to 0.6 of the size above the baseline, and the restore
        // frees the next letter from the clip.
        cairo_new_path(cr);
        path(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, x - 5, baseline - size, e.x_advance + 10, size * 0.4);
        setColour(cr, kWhite.withAlpha(0.28));
        cairo_fill(cr);
        cairo_restore(cr);
        x += e.x_advance + spacing;
    }
    cairo_restore(cr);
}

}  // namespace

Canvas drawGameTitle() {
    Canvas c(580, 220);
    cairo_t* cr = c.cr();
    // A gold plaque behind the word.
    const Rect plaque{40, 40, 500, 150};
    glow(
        cr, [&](cairo_t* p) { roundedRect(p, plaque, 60); }, 16, kGoldLight.withAlpha(0.55));
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, plaque.inset(10), 50); },
               {8, 0, 6, kShadow.withAlpha(0.6)});
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, plaque.inset(10), 50); }, plaque.y, plaque.bottom(),
        kWoodLight, kWoodDark, kGold, 5);
    // The word is centred at 290, the middle of both the canvas and the plaque.
    colourfulWord(cr, "QUADRAZO", 290, 150, 104, 0.05);
    // A die tucked on the plaque's corner.
    const Canvas die = drawDiceFace(6, kWhite);
    cairo_save(cr);
    // The point (40, 40) of the die picture lands on (520, 48), and the turn and the scaling
    // happen around it. The offset of -40 in the source does this, so it must change if another
    // pivot is wanted.
    cairo_translate(cr, 520, 48);
    cairo_rotate(cr, 0.3);
    cairo_scale(cr, 0.85, 0.85);
    cairo_set_source_surface(cr, die.surface(), -40, -40);
    cairo_paint(cr);
    cairo_restore(cr);
    return c;
}

Canvas drawVersus() {
    Canvas c(200, 140);
    cairo_t* cr = c.cr();
    // Measures the letters each time so they stay centred on 100, half the canvas width. The same
    // path serves the shadow and the lettering.
    auto path = [](cairo_t* p) {
        cairo_set_font_face(p, gameFontFace());
        cairo_set_font_size(p, 112);
        cairo_text_extents_t e;
        cairo_text_extents(p, "VS", &e);
        cairo_move_to(p, 100 - e.x_advance / 2, 108);
        cairo_text_path(p, "VS");
    };
    softShadow(cr, path, {5, 0, 5, kShadow.withAlpha(0.7)});
    cairo_new_path(cr);
    path(cr);
    setColour(cr, kWoodDark);
    cairo_set_line_width(cr, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    // The gradient runs from 30 to 110 to span the letters, whose baseline is at 108. The context
    // holds its own reference once the source is set, so the pattern created here is released
    // after the fill.
    cairo_pattern_t* fire = cairo_pattern_create_linear(0, 30, 0, 110);
    cairo_pattern_add_color_stop_rgb(fire, 0, 1.0, 0.95, 0.5);
    cairo_pattern_add_color_stop_rgb(fire, 0.5, 1.0, 0.62, 0.1);
    cairo_pattern_add_color_stop_rgb(fire, 1, 0.86, 0.2, 0.1);
    cairo_set_source(cr, fire);
    cairo_fill(cr);
    cairo_pattern_destroy(fire);
    return c;
}

Canvas drawVersusGlow() {
    const int size = 300;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double m = size / 2.0;
    // Rays, then a soft round glow.
    cairo_save(cr);
    cairo_translate(cr, m, m);
    // Sixteen wedges stand 22.5 degrees apart, each about 10.3 degrees wide, so clear gaps remain
    // between them. They end 4 pixels short of the canvas edge and fade to nothing there, leaving
    // no hard rim.
    for (int i = 0; i < 16; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, m - 4, i * M_PI / 8 - 0.09, i * M_PI / 8 + 0.09);
        cairo_close_path(cr);
        radialGradient(cr, 0, 0, m - 4, kGoldLight.withAlpha(0.75), kGold.withAlpha(0));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Painted over the rays, this disc softens the point where they meet. Its radius is 105, so
    // the outer part of the rays stays uncovered.
    circle(cr, m, m, m * 0.7);
    radialGradient(cr, m, m, m * 0.7, kGoldLight.withAlpha(0.9), kGold.withAlpha(0));
    cairo_fill(cr);
    return c;
}

Canvas drawRatePrompt() {
    Canvas c(480, 210);
    cairo_t* cr = c.cr();
    TextStyle s;
    s.size = 40;
    s.outlineWidth = 3;
    // Leaves 5 pixels at each side of the 480-wide canvas. The style is reused for the second line
    // with only the size changed.
    s.maxWidth = 470;
    drawText(cr, "ENJOYING QUADRAZO?", 240, 38, s);
    s.size = 30;
    drawText(cr, "PLEASE RATE US", 240, 90, s);
    for (int i = 0; i < 5; ++i) {
        // Places the stars symmetrically about 240, at 116, 178, 240, 302 and 364.
        const double x = 240 + (i - 2) * 62;
        auto star = [&](cairo_t* p) { starPath(p, x, 158, 27, 11.5); };
        softShadow(cr, star, {3, 0, 3, kShadow.withAlpha(0.5)});
        // The gradient limits are the star's centre height of 158 minus and plus its radius of 27,
        // so they must move with it.
        fillAndStroke(cr, star, 131, 185, kGoldLight, kGoldDark, kWoodDark, 3);
    }
    return c;
}

}  // namespace artgen
