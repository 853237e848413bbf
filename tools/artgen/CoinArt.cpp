/*
 * Draws gold coins from stacked gradient shapes, either a single coin facing the viewer or a heap.
 * The heap reuses the face-on coin for the loose ones and adds flat coins for the stacks. Paint
 * order gives the depth, so what is drawn later appears nearer.
 */
#include "tools/artgen/CoinArt.h"

#include <cmath>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

using namespace palette;

// A coin face-on, radius r, centred on (cx, cy).
void coin(cairo_t* cr, double cx, double cy, double r) {
    // Sizes follow the radius but have lower limits, so small coins keep their lines: at r 10 the
    // outline would be 0.6 wide and is raised to 1.
    softShadow(cr, [&](cairo_t* c) { circle(c, cx, cy, r); },
               {std::max(1.5, r * 0.12), 0, std::max(1.0, r * 0.08), kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    verticalGradient(cr, cy - r, cy + r, kGoldLight, kGoldDark);
    cairo_fill_preserve(cr);
    setColour(cr, kWoodDark);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.76);
    // The rim's gradient turned upside down, which makes the inner disc look sunken.
    verticalGradient(cr, cy - r, cy + r, kGoldDark, kGoldLight);
    cairo_fill_preserve(cr);
    setColour(cr, kGoldDark.darker(0.2));
    cairo_set_line_width(cr, std::max(0.8, r * 0.04));
    cairo_stroke(cr);
    cairo_new_path(cr);
    starPath(cr, cx, cy + r * 0.03, r * 0.5, r * 0.21);
    verticalGradient(cr, cy - r * 0.5, cy + r * 0.5, kWhite, kGoldLight);
    cairo_fill_preserve(cr);
    setColour(cr, kGoldDark.darker(0.25));
    cairo_set_line_width(cr, std::max(0.8, r * 0.04));
    cairo_stroke(cr);
    cairo_new_path(cr);
    // With y down, these angles run from the left towards the top, putting the shine at the upper
    // left.
    cairo_arc(cr, cx, cy, r * 0.88, M_PI * 1.1, M_PI * 1.45);
    setColour(cr, kWhite.withAlpha(0.7));
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A coin lying flat (seen from the side), for the heap.
void flatCoin(cairo_t* cr, double cx, double cy, double rx) {
    // For rx 26 the ellipse is 9.36 high from its centre and the edge 5.2 thick.
    const double ry = rx * 0.36, thick = rx * 0.2;
    cairo_new_path(cr);
    // The scale turns a unit circle into an ellipse. Restoring leaves the path in place but stops
    // the scale from distorting later shapes and line widths.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + thick);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    // Joins the lower ellipse to the level of the upper one, forming the coin's edge.
    cairo_rectangle(cr, cx - rx, cy, 2 * rx, thick);
    setColour(cr, kGoldDark);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    verticalGradient(cr, cy - ry, cy + ry, kGoldLight, kGold);
    cairo_fill_preserve(cr);
    setColour(cr, kWoodDark.withAlpha(0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

}  // namespace

Canvas drawCoin(int size) {
    Canvas c(size, size);
    // At size 100 the coin spans y 6 to 90, leaving more room below for its shadow.
    coin(c.cr(), size / 2.0, size / 2.0 - size * 0.02, size * 0.42);
    return c;
}

Canvas drawCoinHeap() {
    Canvas c(220, 150);
    cairo_t* cr = c.cr();
    glow(
        cr, [](cairo_t* p) { circle(p, 110, 80, 58); }, 18, kGoldLight.withAlpha(0.6));
    // Three stacks, then loose coins in front.
    const double stacks[3][3] = {{62, 118, 5}, {110, 110, 8}, {158, 118, 6}};
    // Each row holds x, the lowest coin's y, and the count. Coins go from the bottom up, 7 px
    // apart, so each covers the one beneath; the middle stack climbs from y 110 to 61.
    for (const auto& s : stacks) {
        for (int i = 0; i < static_cast<int>(s[2]); ++i) flatCoin(cr, s[0], s[1] - i * 7, 26);
    }
    coin(cr, 80, 112, 19);
    coin(cr, 142, 116, 17);
    coin(cr, 110, 124, 20);
    for (int i = 0; i < 4; ++i) {
        const double x[4] = {40, 186, 132, 74}, y[4] = {46, 54, 22, 30};
        cairo_new_path(cr);
        // Four-pointed sparkles round the heap.
        starPath(cr, x[i], y[i], 8, 2.5, 4);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    return c;
}

}  // namespace artgen
