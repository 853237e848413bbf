/*
 * Paints the shared furniture with cairo in layers from back to front, typically a soft shadow, a
 * gradient body with a dark edge, then gloss, grain or trim. Outlines are passed to the paint
 * helpers as lambdas, so a shadow and its body trace the same shape. The painters draw on the
 * caller's context, while textButton, titleRibbon and words create a Canvas, draw on it through
 * these painters or drawText, and return it. Clips and scaling are enclosed by cairo_save and
 * cairo_restore so they end with their layer, but colour and line width may stay changed for the
 * caller.
 */
#include "tools/artgen/Style.h"

#include <algorithm>
#include <cmath>

#include "tools/artgen/Text.h"

namespace artgen::style {

using namespace palette;

void panel(cairo_t* cr, Rect r, double radius) {
    auto outer = [&](cairo_t* c) { roundedRect(c, r, radius); };
    softShadow(cr, outer, {10, 0, 7, kShadow.withAlpha(0.55)});
    fillAndStroke(cr, outer, r.y, r.bottom(), kGoldLight, kGoldDark, kWoodDark, 2.5);
    // The rim is 2.4% of the shorter side but at least 10: a 600 by 400 panel gives 9.6 and so
    // gets 10, while 1000 by 800 gets 19.2.
    const double rim = std::max(10.0, std::min(r.w, r.h) * 0.024);
    // A bevel: light along the outer top, dark along the inner edge.
    cairo_new_path(cr);
    roundedRect(cr, r.inset(2.5), radius - 2.5);
    setColour(cr, kWhite.withAlpha(0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const Rect body = r.inset(rim);
    // Taking the rim off the radius keeps inner and outer corners concentric, for example 30 - 10
    // = 20. The floor of 4 keeps the body rounded when the rim is wider than the radius.
    const double bodyRadius = std::max(4.0, radius - rim);
    auto inner = [&](cairo_t* c) { roundedRect(c, body, bodyRadius); };
    fillAndStroke(cr, inner, body.y, body.bottom(), kWoodLight, kWood.darker(0.12), kWoodDark, 2.5);
    // The grain, sheen and inner shade all run past the body, so they are drawn under a clip. It
    // must be restored before the trim and studs.
    cairo_save(cr);
    roundedRect(cr, body.inset(1.5), bodyRadius - 1.5);
    cairo_clip(cr);
    // Wood grain: long soft waves across the body, irregular like real boards.
    int line = 0;
    // The spacing and shape of each wave come from its line number, so the grain looks irregular
    // yet repeats exactly on each run. Steps vary from 12 to just under 34: the first three waves
    // lie at 14, 26 and about 54.6 below the body's top.
    for (double y = body.y + 14; y < body.bottom(); ++line) {
        const double phase = std::fmod(line * 2.399, 6.283);
        const double amplitude = 2 + std::fmod(line * 1.618, 1.0) * 5;
        const double period = 70 + std::fmod(line * 3.7, 1.0) * 70;
        cairo_new_path(cr);
        cairo_move_to(cr, body.x - 5, y);
        // The wave is drawn as 6-pixel segments that start before the left edge and end beyond the
        // right one, so the clip hides both ends.
        for (double x = body.x - 5; x <= body.right() + 10; x += 6)
            cairo_line_to(cr, x, y + amplitude * std::sin(x / period * 6.283 + phase));
        setColour(cr, kWoodDark.withAlpha(line % 3 == 0 ? 0.1 : 0.06));
        cairo_set_line_width(cr, line % 3 == 0 ? 2.5 : 1.5);
        cairo_stroke(cr);
        y += 12 + std::fmod(line * 0.7548, 1.0) * 22;
    }
    // A sheen across the top third keeps large panels from looking flat.
    verticalGradient(cr, body.y, body.y + body.h * 0.35, kWhite.withAlpha(0.16),
                     kWhite.withAlpha(0));
    cairo_paint(cr);
    // Inner shade along the rim.
    cairo_new_path(cr);
    roundedRect(cr, body, bodyRadius);
    setColour(cr, kBlack.withAlpha(0.25));
    // The stroke is centred on the body edge and the clip starts 1.5 inside it, so only about 2.5
    // of the 8 pixels show.
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A fine gold line inside, with a stud at each corner.
    const Rect trim = body.inset(9);
    cairo_new_path(cr);
    roundedRect(cr, trim, std::max(3.0, bodyRadius - 9));
    setColour(cr, kGold.withAlpha(0.55));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double stud = 10;
    const double xs[2] = {trim.x + stud, trim.right() - stud};
    const double ys[2] = {trim.y + stud, trim.bottom() - stud};
    for (double x : xs) {
        for (double y : ys) {
            cairo_new_path(cr);
            circle(cr, x, y, 4.5);
            // The gradient centre sits up and left of the stud's centre, which makes the flat disc
            // look domed and lit from that side.
            radialGradient(cr, x - 1.5, y - 1.5, 6, kGoldLight, kGoldDark);
            cairo_fill_preserve(cr);
            setColour(cr, kWoodDark);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}

void sheet(cairo_t* cr, Rect r, double radius) {
    auto path = [&](cairo_t* c) { roundedRect(c, r, radius); };
    softShadow(cr, path, {4, 0, 2, kShadow.withAlpha(0.35)});
    fillAndStroke(cr, path, r.y, r.bottom(), kCream, kCreamDark, kGoldDark, 2);
}

// The fill keeps its path so the light border follows the same edge. Half of that 2-pixel border
// lies outside r.
void well(cairo_t* cr, Rect r, double radius, double opacity) {
    cairo_new_path(cr);
    roundedRect(cr, r, radius);
    setColour(cr, kInk.withAlpha(opacity));
    cairo_fill_preserve(cr);
    setColour(cr, kWhite.withAlpha(0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Inner shade along the top edge reads as a hollow.
    cairo_save(cr);
    // The stroke above consumed the path, so the shape is built again for the clip that keeps the
    // shade inside the rounded corners.
    roundedRect(cr, r, radius);
    cairo_clip(cr);
    // The shade is 14 deep at most and shrinks to a third of a low well: a height of 30 gives 10.
    verticalGradient(cr, r.y, r.y + std::min(14.0, r.h / 3), kBlack.withAlpha(0.3),
                     kBlack.withAlpha(0));
    cairo_paint(cr);
    cairo_restore(cr);
}

// Draws a dark shape over the whole of r, then a lighter face that stops short of the bottom by
// the lip. The dark strip left showing gives the button its thickness: 8 pixels at a height of
// 100, and never less than 3.
void buttonBody(cairo_t* cr, Rect r, double radius, const Tone& tone) {
    const double lip = std::max(3.0, r.h * 0.08);
    const Rect top{r.x, r.y, r.w, r.h - lip};
    auto whole = [&](cairo_t* c) { roundedRect(c, r, radius); };
    softShadow(cr, whole,
               {std::max(3.0, r.h * 0.06), 0, std::max(2.0, r.h * 0.05), kShadow.withAlpha(0.5)});
    fillAndStroke(cr, whole, r.y, r.bottom(), tone.dark, tone.dark.darker(0.2),
                  tone.dark.darker(0.35), 2);
    auto face = [&](cairo_t* c) { roundedRect(c, top, radius); };
    fillAndStroke(cr, face, top.y, top.bottom(), tone.light, tone.body, tone.dark, 2);
    // Gloss on the upper half.
    const Rect gloss{top.x + top.h * 0.12, top.y + top.h * 0.08, top.w - top.h * 0.24,
                     top.h * 0.42};
    cairo_new_path(cr);
    // The corner radius is held to half the gloss height, since the gloss is much lower than the
    // button. A 90-high body with radius 28.8 has a gloss about 34.8 high, so its radius becomes
    // 17.4.
    roundedRect(cr, gloss, std::min(radius, gloss.h / 2));
    verticalGradient(cr, gloss.y, gloss.bottom(), kWhite.withAlpha(0.45), kWhite.withAlpha(0.05));
    cairo_fill(cr);
}

// Two discs are moved half a lip down and up from cy, so the darker one shows below the face. With
// radius 40 the lip is 4: the dark disc reaches cy + 42 and the face only cy + 37. Callers need
// that extra half lip of room beyond the radius.
void roundBody(cairo_t* cr, double cx, double cy, double radius, const Tone& tone) {
    const double lip = std::max(2.5, radius * 0.1);
    auto whole = [&](cairo_t* c) { circle(c, cx, cy + lip / 2, radius); };
    softShadow(
        cr, whole,
        {std::max(3.0, radius * 0.12), 0, std::max(2.0, radius * 0.08), kShadow.withAlpha(0.5)});
    fillAndStroke(cr, whole, cy - radius, cy + radius, tone.dark, tone.dark.darker(0.25),
                  tone.dark.darker(0.4), 2);
    auto face = [&](cairo_t* c) { circle(c, cx, cy - lip / 2, radius - 1); };
    fillAndStroke(cr, face, cy - radius, cy + radius, tone.light, tone.body, tone.dark, 2);
    // A unit circle under a stretched matrix becomes the gloss ellipse, reaching from 0.84 of the
    // radius above cy down to cy. Cairo keeps the path when the matrix is restored, and restoring
    // first lets the gradient below use ordinary coordinates.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - radius * 0.42);
    cairo_scale(cr, radius * 0.7, radius * 0.42);
    cairo_new_path(cr);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    verticalGradient(cr, cy - radius * 0.85, cy, kWhite.withAlpha(0.5), kWhite.withAlpha(0.02));
    cairo_fill(cr);
}

// The tails run in under the band, so they must be painted before it. At a height of 100 the band
// starts 31.5 from the end and the tail reaches 58.5, which hides 27 pixels of it. The width must
// exceed 0.63 of the height for the band to have any.
void ribbon(cairo_t* cr, Rect r) {
    const double tail = r.h * 0.45;
    const double fold = r.h * 0.18;
    const Rect band{r.x + tail * 0.7, r.y, r.w - tail * 1.4, r.h - fold};
    auto tails = [&](cairo_t* c) {
        for (int side = 0; side < 2; ++side) {
            const double edge = side == 0 ? r.x : r.right();
            // The sign mirrors the offsets, so one set of points serves both the left and the
            // right tail.
            const double in = side == 0 ? 1 : -1;
            const double y0 = r.y + fold * 1.6, y1 = r.bottom();
            cairo_move_to(c, edge, y0);
            cairo_line_to(c, edge + in * tail * 1.3, y0);
            cairo_line_to(c, edge + in * tail * 1.3, y1);
            cairo_line_to(c, edge, y1);
            cairo_line_to(c, edge + in * tail * 0.45, (y0 + y1) / 2);
            cairo_close_path(c);
        }
    };
    auto bandPath = [&](cairo_t* c) { roundedRect(c, band, r.h * 0.2); };
    softShadow(cr,
               [&](cairo_t* c) {
                   tails(c);
                   bandPath(c);
               },
               {6, 0, 5, kShadow.withAlpha(0.5)});
    fillAndStroke(cr, tails, r.y, r.bottom(), kWood, kWoodDark, kWoodDark.darker(0.3), 2);
    fillAndStroke(cr, bandPath, band.y, band.bottom(), kGoldLight, kGoldDark, kWoodDark, 2.5);
    cairo_new_path(cr);
    roundedRect(cr, band.inset(5), r.h * 0.15);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void buttonLabel(cairo_t* cr, std::string_view text, double cx, double cy, double size,
                 double maxWidth, const Tone& tone) {
    TextStyle s;
    s.size = size;
    s.outline = tone.dark.darker(0.25);
    // The outline is set from the requested size. If drawText shrinks the letters to fit maxWidth,
    // the outline keeps this width.
    s.outlineWidth = std::max(1.5, size / 12);
    s.maxWidth = maxWidth;
    drawText(cr, text, cx, cy, s);
}

Canvas textButton(int w, int h, std::string_view text, const Tone& tone) {
    Canvas c(w, h);
    // The margins are 5 at the sides, 3 above and 7 below, where the shadow falls. Both w and h
    // must be above 10 for a body to remain.
    const Rect body{5, 3, w - 10.0, h - 10.0};
    buttonBody(c.cr(), body, body.h * 0.32, tone);
    // The label is centred on the face, not the whole body, so the 0.08 here has to follow the lip
    // share in buttonBody. On a 200 by 80 button the body is 70 high, the centre is at 35.2 and
    // the text size is 32.2.
    buttonLabel(c.cr(), text, w / 2.0, body.y + (body.h - body.h * 0.08) / 2,
                std::min(body.h * 0.46, 44.0), body.w - body.h * 0.5, tone);
    return c;
}

Canvas titleRibbon(int w, int h, std::string_view text) {
    Canvas c(w, h);
    const Rect r{4, 4, w - 8.0, h - 12.0};
    ribbon(c.cr(), r);
    // Leaves out the fold that ribbon takes from the bottom, so the title centres on the band. The
    // 0.18 must match the one there.
    const double bandH = r.h - r.h * 0.18;
    TextStyle s;
    s.size = bandH * 0.6;
    s.outlineWidth = 3;
    s.maxWidth = r.w - r.h * 1.0;
    drawText(c.cr(), text, w / 2.0, r.y + bandH / 2, s);
    return c;
}

Canvas words(int w, int h, std::string_view text, double size, Colour fill) {
    Canvas c(w, h);
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outlineWidth = std::max(2.0, size / 14);
    // Only the width is fitted. The caller must pick h and size so that the lines also fit in
    // height.
    s.maxWidth = w - 8.0;
    drawText(c.cr(), text, w / 2.0, h / 2.0, s);
    return c;
}

}  // namespace artgen::style
