/*
 * Draws the die at rest and in its tumbling frames. Both go through die, which works round the
 * current origin, so callers move, turn or squash the context first and the pips follow. The body
 * is laid down from back to front: shadow, side, top, then pips.
 */
#include "tools/artgen/DiceArt.h"

#include <cmath>

#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

using namespace palette;

constexpr int kSize = 80;

// Each row is a 3 x 3 grid read left to right, top to bottom. The face is used directly as the row
// index, so it must be 1 to 6; row 0 only fills the gap.
void pips(cairo_t* cr, int face, double half) {
    const double d = half * 0.52;
    static constexpr int kLayout[7][9] = {
        {},
        {0, 0, 0, 0, 1, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 0, 1},
        {1, 0, 1, 0, 1, 0, 1, 0, 1},
        {1, 0, 1, 1, 0, 1, 1, 0, 1},
    };
    // For half 31 the pips have radius 5.27 and stand 16.12 apart; a lone pip is larger, at 7.75.
    const double r = half * (face == 1 ? 0.25 : 0.17);
    for (int i = 0; i < 9; ++i) {
        if (!kLayout[face][i]) continue;
        // Index 5 gives column 1 and row 0, the middle of the right side.
        const double x = (i % 3 - 1) * d, y = (i / 3 - 1) * d;
        cairo_new_path(cr);
        circle(cr, x, y, r);
        radialGradient(cr, x - r * 0.3, y - r * 0.3, r * 1.2, rgb(90, 70, 60), kInk);
        cairo_fill(cr);
        cairo_new_path(cr);
        // With y down this arc is the lower edge, so the pip looks like a hollow catching light.
        cairo_arc(cr, x, y, r * 0.85, M_PI * 0.1, M_PI * 0.9);
        setColour(cr, kWhite.withAlpha(0.35));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// The die centred on the current origin, `half` its half side.
void die(cairo_t* cr, int face, double half, Colour body) {
    // The side reaches 6 px below the top face: for half 31 the top ends at 29 and the side at 35.
    // That strip is the die's visible thickness.
    const Rect sideR{-half, -half + 4, 2 * half, 2 * half};
    const Rect top{-half, -half, 2 * half, 2 * half - 2};
    const double radius = half * 0.42;
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, sideR, radius); },
               {4, 0, 3, kShadow.withAlpha(0.5)});
    fillAndStroke(
        cr, [&](cairo_t* c) { roundedRect(c, sideR, radius); }, sideR.y, sideR.bottom(),
        body.darker(0.22), body.darker(0.38), body.darker(0.6), 1.5);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(-half * 0.4, -half * 0.5, half * 0.2, 0, 0, half * 1.6);
    const Colour a = body, b = body.darker(0.16);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_new_path(cr);
    roundedRect(cr, top, radius);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
    setColour(cr, body.darker(0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    pips(cr, face, half);
}

}  // namespace

Canvas drawDiceFace(int face, Colour body) {
    Canvas c(kSize, kSize);
    cairo_translate(c.cr(), kSize / 2.0, kSize / 2.0 - 2);
    die(c.cr(), face, 31, body);
    return c;
}

Canvas drawDiceRolling(int frame) {
    static constexpr int kFaces[4] = {2, 5, 3, 4};
    static constexpr double kTurn[4] = {0.35, 0.8, 1.25, 1.7};
    Canvas c(kSize, kSize);
    cairo_t* cr = c.cr();
    // Frames count from 1, the tables from 0.
    const double turn = kTurn[frame - 1];
    // Speed arcs behind the tumbling die.
    for (int i = 0; i < 3; ++i) {
        // Drawn before the origin moves, so these use canvas coordinates. Adding the turn makes
        // them swing round with the die, and each inner arc is fainter.
        cairo_new_path(cr);
        cairo_arc(cr, kSize / 2.0, kSize / 2.0, 34 - i * 5, turn + M_PI * 0.7, turn + M_PI * 1.2);
        setColour(cr, kWhite.withAlpha(0.55 - i * 0.15));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_translate(cr, kSize / 2.0, kSize / 2.0);
    cairo_rotate(cr, turn);
    // Coming after the rotation, the squash acts along the die's own axes: 0.92 on odd frames,
    // 0.86 on even ones.
    cairo_scale(cr, 1.0, 0.86 + 0.06 * (frame % 2));
    // A half of 26 leaves room to turn: the side's furthest corner is about 39.7 from the centre,
    // within the canvas's 40.
    die(cr, kFaces[frame - 1], 26, kWhite);
    return c;
}

}  // namespace artgen
