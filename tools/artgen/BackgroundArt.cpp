/*
 * Paints two tall backgrounds and a small placeholder icon. The backgrounds are stacks of layers:
 * night covers the whole canvas with sky, glow and beams, scattered shapes follow, and vignette
 * comes last so that it darkens everything beneath. The scattering comes from hash01, which
 * depends only on index and salt, so the same salts give the same picture on each run.
 */
#include "tools/artgen/BackgroundArt.h"

#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

using namespace palette;

constexpr int kW = 810, kH = 1440;

// Maps index and salt to a repeatable value from 0 to just below 1, as the remainder is at most
// 10006 of 10007. The unsigned factors make the products wrap instead of overflowing as signed
// numbers.
double hash01(int i, int salt) {
    const unsigned h =
        static_cast<unsigned>(i * 2246822519u) ^ static_cast<unsigned>(salt * 3266489917u);
    return static_cast<double>((h ^ (h >> 13)) % 10007) / 10007.0;
}

void night(cairo_t* cr, Colour top, Colour bottom, Colour glowColour) {
    verticalGradient(cr, 0, kH, top, bottom);
    cairo_paint(cr);
    // Light falling from above the middle of the screen.
    radialGradient(cr, kW / 2.0, kH * 0.36, kH * 0.55, glowColour.withAlpha(0.55),
                   glowColour.withAlpha(0));
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, kW / 2.0, -80);
    for (int i = 0; i < 12; ++i) {
        // The beams fan out around straight down (pi / 2): i = 0 is turned by -5.5 * 0.13 = -0.715
        // radians and i = 11 by the opposite. Each is 0.07 wide, with gaps of 0.06.
        const double a = M_PI / 2 + (i - 5.5) * 0.13;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, std::cos(a - 0.035) * 1700, std::sin(a - 0.035) * 1700);
        cairo_line_to(cr, std::cos(a + 0.035) * 1700, std::sin(a + 0.035) * 1700);
        cairo_close_path(cr);
        // Fades to nothing at 1500, short of the wedge's far edge, so no hard end shows.
        radialGradient(cr, 0, 0, 1500, kWhite.withAlpha(0.07), kWhite.withAlpha(0));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void sparkles(cairo_t* cr, int salt) {
    for (int i = 0; i < 70; ++i) {
        const double x = hash01(i, salt) * kW, y = hash01(i, salt + 1) * kH;
        const double r = 1 + hash01(i, salt + 2) * 2.5;
        const double a = 0.15 + hash01(i, salt + 3) * 0.35;
        cairo_new_path(cr);
        if (i % 5 == 0)
            starPath(cr, x, y, r * 2.6, r * 0.8, 4);
        else
            circle(cr, x, y, r);
        setColour(cr, kWhite.withAlpha(a));
        cairo_fill(cr);
    }
}

// Faint outlines of dots and dice drifting in the background, in the seat colours.
void motifs(cairo_t* cr, int salt) {
    for (int i = 0; i < 26; ++i) {
        const double x = hash01(i, salt) * kW, y = hash01(i, salt + 7) * kH;
        const double s = 24 + hash01(i, salt + 9) * 40;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, hash01(i, salt + 11) * M_PI);
        cairo_new_path(cr);
        if (i % 2 == 0)
            roundedRect(cr, {-s / 2, -s / 2, s, s}, s * 0.25);
        else
            circle(cr, 0, 0, s / 2);
        // Even i makes squares and odd i circles, so squares get seats 0 and 2, circles seats 1
        // and 3.
        setColour(cr, kSeat[i % 4].withAlpha(0.1));
        cairo_fill_preserve(cr);
        setColour(cr, kSeat[i % 4].lighter(0.3).withAlpha(0.16));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void vignette(cairo_t* cr) {
    // Clear up to 432 pixels from the middle, then darkening to 45% black at 1080. A corner is
    // about 826 away and gets (826 - 432) / 648 * 0.45, roughly 27%.
    cairo_pattern_t* v =
        cairo_pattern_create_radial(kW / 2.0, kH / 2.0, kH * 0.3, kW / 2.0, kH / 2.0, kH * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(v);
}

}  // namespace

Canvas drawMenuBackground() {
    Canvas c(kW, kH);
    night(c.cr(), kNightTop, kNightBottom, kNightGlow);
    // motifs uses salts 3, 10, 12 and 14, sparkles 17 to 20. Keeping the sets apart stops the
    // layers from sharing positions.
    motifs(c.cr(), 3);
    sparkles(c.cr(), 17);
    vignette(c.cr());
    return c;
}

Canvas drawMatchBackground() {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    night(cr, rgb(60, 30, 118), rgb(20, 10, 50), rgb(110, 70, 200));
    // A soft lattice, calmer than the menu so the board stands out.
    for (int i = -30; i < 60; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, i * 48.0, 0);
        cairo_line_to(cr, i * 48.0 + kH * 0.6, kH);
        cairo_move_to(cr, i * 48.0, 0);
        cairo_line_to(cr, i * 48.0 - kH * 0.6, kH);
    }
    setColour(cr, kWhite.withAlpha(0.035));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    sparkles(cr, 41);
    vignette(cr);
    return c;
}

Canvas drawMoreGamesPlaceholder() {
    Canvas c(110, 110);
    cairo_t* cr = c.cr();
    // Fills the corners outside the rounded plate, since JPEG stores no transparency.
    setColour(cr, kNightBottom);
    cairo_paint(cr);
    fillAndStroke(
        cr,
        [](cairo_t* p) {
            roundedRect(p, {4, 4, 102, 102}, 22);
        },
        4, 106, kPurple.light, kPurple.dark, kGold, 3);
    drawIcon(cr, Icon::Gamepad, 55, 55, 70, kWhite);
    return c;
}

}  // namespace artgen
