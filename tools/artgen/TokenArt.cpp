/*
 * Builds the dots and the effects around them from cairo vector shapes, and the picture functions
 * return a finished Canvas by value. The two dot pictures share drawDot, which paints into a
 * context it is given, so one design serves both sizes. Shapes used more than once are written as
 * small path-building lambdas, which can be passed to the shadow and glow helpers. A seat number
 * indexes the colour tables without a check, so callers must pass a valid one. Repeated calls give
 * the same picture, because the scattered look comes from a hash and not from a random source.
 */
#include "tools/artgen/TokenArt.h"

#include <cmath>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

using namespace palette;

// A small fixed sequence so the celebration frames look scattered but never change.
double scatter(int i, int salt) {
    // Unsigned arithmetic wraps, so large products are well defined. The low 8 bits are dropped
    // and the rest is cut to 0.000 .. 0.999: i = 0 with salt 1 gives 40503 >> 8 = 158, so 0.158. A
    // different salt gives the same i an unrelated value.
    const unsigned h =
        static_cast<unsigned>(i * 2654435761u) ^ static_cast<unsigned>(salt * 40503u);
    return static_cast<double>((h >> 8) % 1000) / 1000.0;
}

}  // namespace

// Works in local units with the standing point at the origin and y growing downwards, so the
// figure rises into negative y up to the head's top at -31 - 11 = -42. Parts are painted back to
// front, later ones hiding the joins of earlier ones. The outer save and restore give the caller
// its transform back.
void drawDot(cairo_t* cr, int seat, double x, double y, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    const Colour body = kSeat[seat];
    const Colour dark = kSeatDark[seat];
    // Shadow on the ground.
    softShadow(cr,
               [](cairo_t* c) {
                   cairo_save(c);
                   cairo_scale(c, 1, 0.4);
                   circle(c, 0, 3, 15);
                   cairo_restore(c);
               },
               {2.5, 0, 0, kShadow.withAlpha(0.55)});
    // Base disc.
    auto base = [](cairo_t* c) {
        // The circle becomes a flat ellipse, 16 by 7.2. Restoring the scale inside the lambda
        // keeps it from squashing the outline drawn afterwards.
        cairo_save(c);
        cairo_scale(c, 1, 0.45);
        circle(c, 0, 0, 16);
        cairo_restore(c);
    };
    fillAndStroke(cr, base, -7, 7, body, dark, dark.darker(0.3), 1.5);
    // Body: a rounded cone from the base up to the neck.
    auto cone = [](cairo_t* c) {
        cairo_move_to(c, -14, -1);
        cairo_curve_to(c, -12, -10, -6, -14, -6, -24);
        cairo_line_to(c, 6, -24);
        cairo_curve_to(c, 6, -14, 12, -10, 14, -1);
        cairo_curve_to(c, 8, 3, -8, 3, -14, -1);
        cairo_close_path(c);
    };
    // The gradient runs across the body's width, dark at both edges. Its light stop at 0.35 falls
    // at x = -14 + 0.35 * 28 = -4.2, left of the middle, which matches the highlight on the head.
    cairo_pattern_t* side = cairo_pattern_create_linear(-14, 0, 14, 0);
    cairo_pattern_add_color_stop_rgb(side, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(side, 0.35, body.lighter(0.25).r, body.lighter(0.25).g,
                                     body.lighter(0.25).b);
    cairo_pattern_add_color_stop_rgb(side, 1, dark.r, dark.g, dark.b);
    cairo_new_path(cr);
    cone(cr);
    cairo_set_source(cr, side);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source, so this one can be dropped here. The path
    // was preserved by the fill and is still there for the outline.
    cairo_pattern_destroy(side);
    setColour(cr, dark.darker(0.3));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A white collar under the head.
    cairo_new_path(cr);
    // The path is not part of the state that cairo_restore brings back, so the ellipse survives
    // while the scale goes. The stroke below therefore has an even width all round.
    cairo_save(cr);
    cairo_translate(cr, 0, -22);
    cairo_scale(cr, 1, 0.4);
    circle(cr, 0, 0, 8.5);
    cairo_restore(cr);
    setColour(cr, kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, dark.darker(0.3));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Head with a highlight.
    cairo_new_path(cr);
    circle(cr, 0, -31, 11);
    radialGradient(cr, -3.5, -35, 14, body.lighter(0.45), dark);
    cairo_fill_preserve(cr);
    setColour(cr, dark.darker(0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, -4, -35.5);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 1, 0.6);
    circle(cr, 0, 0, 4);
    cairo_restore(cr);
    setColour(cr, kWhite.withAlpha(0.85));
    cairo_fill(cr);
    cairo_restore(cr);
}

Canvas drawDotPicture(int seat) {
    Canvas c(40, 56);
    // The anchor's 0.2 counts from the bottom and cairo's y from the top, hence 0.8 of the height:
    // 44.8. The head's top then lies at 2.8, just inside the picture.
    drawDot(c.cr(), seat, 20, 56 * 0.8, 1.0);
    return c;
}

Canvas drawLargeDotPicture(int seat) {
    Canvas c(64, 90);
    // 1.6 times the 40 x 56 picture is 64 x 89.6, which is why the canvas is 64 x 90. Changing the
    // scale means changing the canvas with it.
    drawDot(c.cr(), seat, 32, 90 * 0.8, 1.6);
    return c;
}

Canvas drawHintRing() {
    Canvas c(50, 50);
    cairo_t* cr = c.cr();
    glow(
        cr,
        [](cairo_t* p) {
            // Under the even-odd rule the inner circle cuts a hole in the outer one, leaving a
            // band between radius 16 and 22.
            circle(p, 25, 25, 22);
            circle(p, 25, 25, 16);
            cairo_set_fill_rule(p, CAIRO_FILL_RULE_EVEN_ODD);
        },
        2.5, kWhite.withAlpha(0.7));
    // Dashes show the ring turning; a gold edge keeps them visible on the white yard.
    for (int pass = 0; pass < 2; ++pass) {
        // The gold pass is finished before the white one starts, so no gold cap covers a white
        // dash. A dash fills 62% of its 45 degrees, leaving a gap of about 5.7 at radius 19. The
        // round caps add a full line width between neighbours: the gold ones (7.5) close the gap
        // into a ring, the white ones (4.5) stay about 1.2 apart.
        for (int i = 0; i < 8; ++i) {
            const double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4 * 0.62;
            cairo_new_path(cr);
            cairo_arc(cr, 25, 25, 19, a0, a1);
            setColour(cr, pass == 0 ? kGoldDark : kWhite);
            cairo_set_line_width(cr, pass == 0 ? 7.5 : 4.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    return c;
}

Canvas drawPointingHand() {
    Canvas c(72, 60);
    cairo_t* cr = c.cr();
    const Colour glove = kWhite, shade = rgb(214, 210, 222), line = kInk;
    auto parts = [](cairo_t* p) {
        roundedRect(p, {4, 19, 40, 13}, 6.5);  // pointing finger
        roundedRect(p, {28, 13, 32, 36}, 12);  // fist
        roundedRect(p, {24, 30, 18, 9}, 4.5);  // folded fingers
        roundedRect(p, {25, 38, 17, 9}, 4.5);
        roundedRect(p, {28, 6, 22, 11}, 5.5);  // thumb
    };
    // The hand's parts go in as one path, so the shadow belongs to the whole hand and does not
    // fall from one finger onto the next.
    softShadow(cr, parts, {2.5, 1, 2.5, kShadow.withAlpha(0.5)});
    auto draw = [&](const Rect& r, double radius) {
        cairo_new_path(cr);
        roundedRect(cr, r, radius);
        verticalGradient(cr, r.y, r.bottom(), glove, shade);
        cairo_fill_preserve(cr);
        setColour(cr, line);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    };
    // Order matters, because these shapes overlap and carry their own outlines. The fist goes
    // first, then the fingers from the lowest up, and the pointing finger covers the top edge of
    // the folded one (30 to 32).
    draw({28, 13, 32, 36}, 12);
    draw({25, 38, 17, 9}, 4.5);
    draw({24, 30, 18, 9}, 4.5);
    draw({4, 19, 40, 13}, 6.5);
    draw({28, 6, 22, 11}, 5.5);
    // Cuff.
    cairo_new_path(cr);
    roundedRect(cr, {57, 11, 12, 40}, 4);
    verticalGradient(cr, 11, 51, kBlue.light, kBlue.body);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    return c;
}

Canvas drawTurnHighlight() {
    const int size = 270;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The margin of 14 leaves room for the glow outside the ring.
    const Rect r{14, 14, size - 28.0, size - 28.0};
    auto ring = [&](cairo_t* p) {
        roundedRect(p, r, 26);
        roundedRect(p, r.inset(8), 20);
        cairo_set_fill_rule(p, CAIRO_FILL_RULE_EVEN_ODD);
    };
    glow(cr, ring, 9, kGoldLight.withAlpha(0.95));
    cairo_new_path(cr);
    roundedRect(cr, r.inset(3), 23);
    setColour(cr, kWhite.withAlpha(0.95));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The corner that faces the board glows brightest.
    cairo_new_path(cr);
    // Angle -pi/2 points up and 0 points right, so this is the top right quarter turn with 0.5
    // radians more at both ends. Centre and radius follow the rounded corner of the white line
    // above, so both must change together.
    cairo_arc(cr, r.right() - 26, r.y + 26, 23, -M_PI / 2 - 0.5, 0.5);
    setColour(cr, kGoldLight);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Glints along that corner.
    const double glints[3][3] = {{r.right() - 6, r.y + 6, 7},
                                 {r.right() - 40, r.y - 1, 4.5},
                                 {r.right() + 1, r.y + 40, 4.5}};
    for (const auto& g : glints) {
        cairo_new_path(cr);
        starPath(cr, g[0], g[1], g[2], g[2] * 0.35, 4);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    return c;
}

Canvas drawStepParticle(int seat) {
    Canvas c(36, 36);
    cairo_t* cr = c.cr();
    glow(
        cr, [](cairo_t* p) { circle(p, 18, 18, 10); }, 5, kSeat[seat].withAlpha(0.9));
    cairo_new_path(cr);
    starPath(cr, 18, 18, 13, 4.5, 4);
    radialGradient(cr, 18, 18, 13, kWhite, kSeat[seat].lighter(0.2));
    cairo_fill(cr);
    cairo_new_path(cr);
    circle(cr, 18, 18, 3.5);
    setColour(cr, kWhite);
    cairo_fill(cr);
    return c;
}

Canvas drawHomeCelebration(int frame) {
    const int size = 240;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double t = (frame - 1) / 9.0;  // 0 .. 1 over the ten frames
    const double cx = size / 2.0, cy = size / 2.0;
    // Full strength up to t = 0.6, then a straight fall to 0.1, so the last frame still shows
    // something. Frame 8 has t = 7/9 and a fade of 0.6.
    const double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4 * 0.9;
    // A flash that blooms and fades early.
    if (t < 0.5) {
        const double flash = 1 - t / 0.5;
        glow(
            cr, [&](cairo_t* p) { circle(p, cx, cy, 20 + 60 * t); }, 14,
            kGoldLight.withAlpha(0.8 * flash));
    }
    // An expanding ring.
    cairo_new_path(cr);
    // The square root makes the ring burst out and then slow down: frame 2 (t = 1/9) is already at
    // radius 48.7 of the final 110. A negative t has no root, so frames start at 1.
    circle(cr, cx, cy, 18 + 92 * std::sqrt(t));
    setColour(cr, kWhite.withAlpha(0.7 * (1 - t)));
    cairo_set_line_width(cr, 6 * (1 - t) + 1);
    cairo_stroke(cr);
    // Stars in the four seat colours flying outwards and turning.
    for (int i = 0; i < 20; ++i) {
        // Stars start 18 degrees apart and are pushed on by up to 0.4 radians. Separate salts for
        // angle, speed and size keep those three from varying together.
        const double angle = i * 2 * M_PI / 20 + scatter(i, 1) * 0.4;
        const double speed = 0.55 + 0.45 * scatter(i, 2);
        // Eases out: at t = 0.5 a star has covered 75% of its way. The 14 * t * t below adds a
        // slow drop, since y grows downwards.
        const double dist = 10 + 100 * speed * (1 - (1 - t) * (1 - t));
        const double x = cx + std::cos(angle) * dist;
        const double y = cy + std::sin(angle) * dist + 14 * t * t;
        const double r = (5 + 5 * scatter(i, 3)) * (1 - 0.4 * t);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Adding i gives neighbouring stars different starting angles, while t * 4 turns them at
        // one common rate.
        cairo_rotate(cr, t * 4 + i);
        cairo_new_path(cr);
        starPath(cr, 0, 0, r, r * 0.45);
        setColour(cr, kSeat[i % 4].lighter(0.1).withAlpha(fade));
        cairo_fill_preserve(cr);
        setColour(cr, kWhite.withAlpha(0.8 * fade));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Gold sparkles between the stars.
    for (int i = 0; i < 14; ++i) {
        const double angle = (i + 0.5) * 2 * M_PI / 14;
        const double dist = 20 + 70 * t * (0.7 + 0.3 * scatter(i, 5));
        cairo_new_path(cr);
        circle(cr, cx + std::cos(angle) * dist, cy + std::sin(angle) * dist, 2.5 * (1 - t) + 1);
        setColour(cr, kGoldLight.withAlpha(fade));
        cairo_fill(cr);
    }
    return c;
}

Canvas drawTimerRing() {
    const int size = 128;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // White, so the game's tint (green running to red) gives the ring its colour.
    auto ring = [&](cairo_t* p) {
        circle(p, size / 2.0, size / 2.0, 62);
        circle(p, size / 2.0, size / 2.0, 55);
        cairo_set_fill_rule(p, CAIRO_FILL_RULE_EVEN_ODD);
    };
    cairo_new_path(cr);
    ring(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Radius 58.5 is the middle of the band from 55 to 62.
    circle(cr, size / 2.0, size / 2.0, 58.5);
    setColour(cr, kWhite.darker(0.15).withAlpha(0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return c;
}

}  // namespace artgen
