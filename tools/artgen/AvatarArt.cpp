/*
 * Paints round portraits from small tables of looks. A table row goes to avatar, which lays the
 * gold ring, clips to its opening, fills the background and hands the rest to face. There the
 * parts are stacked from back to front, so later ones hide the edges of earlier ones. Coordinates
 * are fixed pixels for a 110-pixel canvas, so a new kAvatarSize would mean new shapes. The helpers
 * share the cairo context's current path and state, so paths are cleared before new shapes are
 * added.
 */
#include "tools/artgen/AvatarArt.h"

#include <cmath>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

using namespace palette;

enum class Hair { Short, Spiky, SidePart, Bald, Long, Bun, Ponytail, Curly, Bob };

// What sets one portrait apart. The tables below fill it by position: the trailing flags are
// glasses, beard and female, and those left out are false.
struct Look {
    Colour background;
    Colour skin;
    Colour hair;
    Hair style;
    Colour shirt;
    bool glasses = false;
    bool beard = false;
    bool female = false;
};

constexpr Colour kSkins[] = {rgb(255, 220, 186), rgb(240, 190, 150), rgb(205, 150, 105),
                             rgb(160, 108, 72), rgb(116, 76, 50)};
constexpr Colour kHairs[] = {rgb(40, 28, 20),  rgb(96, 56, 28), rgb(200, 150, 60),
                             rgb(150, 60, 30), rgb(60, 60, 70), rgb(20, 20, 28)};

const Look kProfiles[6] = {
    {rgb(98, 182, 255), kSkins[1], kHairs[0], Hair::Short, rgb(230, 70, 60)},
    {rgb(255, 176, 64), kSkins[3], kHairs[5], Hair::Spiky, rgb(40, 150, 90), false, true},
    {rgb(140, 220, 120), kSkins[0], kHairs[2], Hair::SidePart, rgb(60, 90, 200), true},
    {rgb(255, 140, 170), kSkins[1], kHairs[1], Hair::Long, rgb(130, 70, 214), false, false, true},
    {rgb(170, 140, 255), kSkins[2], kHairs[0], Hair::Bun, rgb(250, 190, 40), false, false, true},
    {rgb(90, 220, 210), kSkins[0], kHairs[3], Hair::Ponytail, rgb(230, 60, 120), true, false, true},
};

// The row order fixes the picture number: row 0 is number 1. Rows 0 to 3 leave female false and
// rows 4 to 10 set it, so inserting a row would shift the faces of all later numbers.
const Look kBots[11] = {
    {rgb(120, 170, 240), kSkins[2], kHairs[0], Hair::Spiky, rgb(240, 120, 30)},
    {rgb(250, 200, 80), kSkins[0], kHairs[1], Hair::Short, rgb(40, 120, 200), true},
    {rgb(150, 210, 110), kSkins[4], kHairs[5], Hair::Bald, rgb(200, 50, 60), false, true},
    {rgb(240, 130, 90), kSkins[1], kHairs[4], Hair::SidePart, rgb(70, 70, 160), false, true},
    {rgb(250, 160, 200), kSkins[0], kHairs[2], Hair::Long, rgb(40, 170, 150), false, false, true},
    {rgb(160, 200, 255), kSkins[3], kHairs[5], Hair::Curly, rgb(250, 110, 60), false, false, true},
    {rgb(200, 160, 250), kSkins[1], kHairs[0], Hair::Bob, rgb(240, 70, 90), false, false, true},
    {rgb(255, 210, 120), kSkins[2], kHairs[1], Hair::Ponytail, rgb(90, 80, 210), false, false,
     true},
    {rgb(120, 220, 190), kSkins[0], kHairs[3], Hair::Bun, rgb(220, 60, 140), true, false, true},
    {rgb(255, 150, 140), kSkins[4], kHairs[0], Hair::Long, rgb(250, 200, 40), false, false, true},
    {rgb(180, 230, 120), kSkins[1], kHairs[2], Hair::Bob, rgb(60, 140, 230), true, false, true},
};

constexpr double kC = kAvatarSize / 2.0;

void frameRing(cairo_t* cr) {
    softShadow(cr, [](cairo_t* c) { circle(c, kC, kC, 51); }, {3, 0, 2, kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    circle(cr, kC, kC, 52);
    circle(cr, kC, kC, 46);
    // Under the even-odd rule the area inside both circles counts as outside, which leaves a gold
    // band 6 pixels wide between radius 46 and 52.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    verticalGradient(cr, kC - 52, kC + 52, kGoldLight, kGoldDark);
    cairo_fill(cr);
    // The fill rule is context state and must go back to winding, or overlapping circles in the
    // curly hair would get holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    circle(cr, kC, kC, 52);
    setColour(cr, kWoodDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Adds an ellipse to the path as a unit circle under a stretched matrix. The matrix is restored
// before the caller strokes, so outlines keep an even width; the path itself survives
// cairo_restore. Neither radius may be zero, as cairo rejects a matrix that cannot be inverted.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
}

// Fills, then outlines, the current path. The fill has to preserve the path for the stroke, which
// then clears it, so callers build a fresh one each time.
void fillPath(cairo_t* cr, Colour c, Colour line, double width = 1.5) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Paints the hair that belongs behind the head, so face calls it before any other part. Styles
// without such a part return early and draw nothing.
void hairBehind(cairo_t* cr, const Look& l) {
    const Colour line = l.hair.darker(0.35);
    cairo_new_path(cr);
    switch (l.style) {
        case Hair::Long:
            roundedRect(cr, {30, 34, 50, 60}, 20);
            break;
        case Hair::Bob:
            roundedRect(cr, {31, 34, 48, 40}, 16);
            break;
        case Hair::Ponytail:
            ellipse(cr, 80, 58, 9, 20);
            break;
        case Hair::Bun:
            circle(cr, 55, 25, 11);
            break;
        case Hair::Curly:
            for (int i = 0; i < 7; ++i) circle(cr, 33 + i * 7.3, 60 + (i % 2) * 5, 8);
            break;
        default:
            return;
    }
    fillPath(cr, l.hair, line);
}

// Paints the hair over the forehead. face calls it after the head and beard but before the brows,
// which therefore stay visible on top.
void hairTop(cairo_t* cr, const Look& l) {
    const Colour line = l.hair.darker(0.35);
    cairo_new_path(cr);
    switch (l.style) {
        case Hair::Bald:
            return;
        case Hair::Spiky:
            cairo_move_to(cr, 34, 52);
            for (int i = 0; i <= 6; ++i) {
                // Tips stand at y 24 for even i and 32 for odd, except the middle one: i = 3 gives
                // 24 + 8 - 4 = 28. The valleys between them lie at y 34.
                cairo_line_to(cr, 36 + i * 6.2, 24 + (i % 2 == 0 ? 0 : 8) - (i == 3 ? 4 : 0));
                cairo_line_to(cr, 39 + i * 6.2, 34);
            }
            cairo_line_to(cr, 76, 52);
            cairo_curve_to(cr, 72, 38, 40, 38, 34, 52);
            break;
        case Hair::SidePart:
            cairo_move_to(cr, 34, 54);
            cairo_curve_to(cr, 30, 26, 76, 22, 76, 52);
            cairo_curve_to(cr, 70, 40, 56, 36, 48, 40);
            cairo_curve_to(cr, 42, 42, 38, 46, 34, 54);
            break;
        case Hair::Curly:
            for (int i = 0; i < 6; ++i) circle(cr, 37 + i * 7.2, 34 + (i % 2) * 3, 7.5);
            circle(cr, 35, 44, 6);
            circle(cr, 75, 44, 6);
            break;
        case Hair::Long:
        case Hair::Bob:
        case Hair::Ponytail:
        case Hair::Bun:
            cairo_move_to(cr, 34, 56);
            cairo_curve_to(cr, 30, 24, 80, 24, 76, 56);
            cairo_curve_to(cr, 72, 42, 64, 38, 58, 36);
            cairo_curve_to(cr, 52, 42, 40, 44, 34, 56);
            break;
        case Hair::Short:
        default:
            cairo_move_to(cr, 34, 52);
            cairo_curve_to(cr, 30, 24, 80, 24, 76, 52);
            cairo_curve_to(cr, 70, 40, 40, 40, 34, 52);
            break;
    }
    fillPath(cr, l.hair, line);
}

void face(cairo_t* cr, const Look& l) {
    const Colour skinLine = l.skin.darker(0.35);
    hairBehind(cr, l);
    // Shoulders and neck.
    cairo_new_path(cr);
    // Spans y 80 to 144, past the canvas edge; the clip set by avatar trims it to the ring.
    ellipse(cr, kC, 112, 40, 32);
    fillPath(cr, l.shirt, l.shirt.darker(0.35));
    cairo_new_path(cr);
    roundedRect(cr, {48, 68, 14, 16}, 4);
    fillPath(cr, l.skin.darker(0.08), skinLine);
    // Ears, head.
    cairo_new_path(cr);
    // The ears come before the head, whose ellipse then covers their inner halves.
    circle(cr, 34.5, 55, 5);
    circle(cr, 75.5, 55, 5);
    fillPath(cr, l.skin, skinLine);
    cairo_new_path(cr);
    ellipse(cr, kC, 52, 20, 23);
    fillPath(cr, l.skin, skinLine);
    if (l.beard) {
        cairo_new_path(cr);
        cairo_move_to(cr, 36, 56);
        cairo_curve_to(cr, 38, 82, 72, 82, 74, 56);
        cairo_curve_to(cr, 70, 68, 40, 68, 36, 56);
        fillPath(cr, l.hair, l.hair.darker(0.35), 1);
    }
    hairTop(cr, l);
    // Eyes and brows.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        circle(cr, kC + side * 8, 54, 2.8);
        setColour(cr, kInk);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The highlight moves by -0.9 whatever the side, so both eyes seem lit from the same
        // direction.
        circle(cr, kC + side * 8 - 0.9, 53, 0.9);
        setColour(cr, kWhite);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, kC + side * 5, 47.5);
        // With female set the outer end is at 47.5, level with the inner one; otherwise it rises
        // to 46.5.
        cairo_line_to(cr, kC + side * 11, 47 + (l.female ? 0.5 : -0.5));
        setColour(cr, l.hair.darker(0.2));
        cairo_set_line_width(cr, l.female ? 1.4 : 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        if (l.female) {
            cairo_new_path(cr);
            circle(cr, kC + side * 12, 61, 3.5);
            setColour(cr, rgb(255, 110, 120, 0.35));
            cairo_fill(cr);
        }
    }
    if (l.glasses) {
        cairo_new_path(cr);
        circle(cr, kC - 8, 54, 6);
        circle(cr, kC + 8, 54, 6);
        cairo_move_to(cr, kC - 2, 54);
        cairo_line_to(cr, kC + 2, 54);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Smile.
    cairo_new_path(cr);
    // As y grows downward, the angles from 0.2 pi to 0.8 pi pass through the bottom of the circle,
    // which makes the arc a smile.
    cairo_arc(cr, kC, 60, 7, M_PI * 0.2, M_PI * 0.8);
    setColour(cr, l.female ? rgb(200, 50, 70) : kInk);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

Canvas avatar(const Look& look) {
    Canvas c(kAvatarSize, kAvatarSize);
    cairo_t* cr = c.cr();
    frameRing(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    // Radius 46 is the ring's inner edge, so the picture fills the opening without covering the
    // gold.
    circle(cr, kC, kC, 46);
    cairo_clip(cr);
    radialGradient(cr, kC, kC - 15, 60, look.background.lighter(0.35), look.background.darker(0.1));
    cairo_paint(cr);
    face(cr, look);
    // Ends the clip. The sheen stays inside the opening by its own measures: radius 42 plus half
    // of its 3-pixel line is 43.5.
    cairo_restore(cr);
    // Glass sheen over the picture.
    cairo_new_path(cr);
    cairo_arc(cr, kC, kC, 42, M_PI * 1.1, M_PI * 1.6);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return c;
}

}  // namespace

Canvas drawDefaultAvatar() {
    Canvas c(kAvatarSize, kAvatarSize);
    cairo_t* cr = c.cr();
    frameRing(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, kC, kC, 46);
    cairo_clip(cr);
    radialGradient(cr, kC, kC - 15, 60, rgb(150, 120, 210), rgb(70, 44, 130));
    cairo_paint(cr);
    cairo_new_path(cr);
    // Head and shoulders share one path and one fill; the clip cuts off the shoulders, which reach
    // down to y 130.
    circle(cr, kC, 46, 17);
    ellipse(cr, kC, 100, 34, 30);
    setColour(cr, kWhite.withAlpha(0.85));
    cairo_fill(cr);
    cairo_restore(cr);
    return c;
}

// Numbers start at 1: 1 picks row 0, 6 picks row 5 and 7 wraps to row 0. Since % keeps the sign, a
// number below 1 can give a negative index, so callers must pass at least 1.
Canvas drawProfileAvatar(int number) { return avatar(kProfiles[(number - 1) % 6]); }

// The same rule over eleven rows: 11 picks row 10, and 12 starts again at row 0.
Canvas drawBotAvatar(int number) { return avatar(kBots[(number - 1) % 11]); }

}  // namespace artgen
