/*
 * Draws the panels, bars, frames and buttons, one function per picture. A function creates a
 * canvas, paints from back to front (usually a shadow, a gradient body with an outline, then
 * details) and returns the canvas. Sizes are either passed in or fixed in pixels, and the body is
 * normally inset to leave room for its outline and shadow. Fill rule, dash pattern and current
 * path persist on the cairo context between steps, so they are reset before the next shape is
 * drawn.
 */
#include "tools/artgen/PanelArt.h"

#include <cmath>

#include "tools/artgen/Icons.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"

namespace artgen {

using namespace palette;

Canvas drawPanel(int w, int h) {
    Canvas c(w, h);
    // A 400 by 300 canvas gets a 380 by 278 panel, with margins of 10 at the sides, 8 above and 14
    // below. The .0 makes the sizes doubles, as braces reject narrowing a variable int to double.
    style::panel(c.cr(), {10, 8, w - 20.0, h - 22.0}, 34);
    return c;
}

Canvas drawSheet(int w, int h) {
    Canvas c(w, h);
    // Margins are 4 at the sides, 3 above and 6 below.
    style::sheet(c.cr(), {4, 3, w - 8.0, h - 9.0}, 22);
    return c;
}

Canvas drawWell(int w, int h, double radius, double opacity) {
    Canvas c(w, h);
    style::well(c.cr(), {1.5, 1.5, w - 3.0, h - 3.0}, radius, opacity);
    return c;
}

Canvas drawFieldFrame(int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const Rect r{2, 2, w - 4.0, h - 6.0};
    // The shadow comes from the whole rounded box and not from the ring, so it also darkens the
    // opening.
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, h * 0.3); },
               {3, 0, 2, kShadow.withAlpha(0.5)});
    fillAndStroke(
        cr,
        [&](cairo_t* p) {
            // Two nested boxes under the even-odd rule leave a 5-pixel band. Taking the same 5 off
            // the radius keeps the corners concentric: at height 60 the radii are 18 and 13.
            roundedRect(p, r, h * 0.3);
            roundedRect(p, r.inset(5), h * 0.3 - 5);
            cairo_set_fill_rule(p, CAIRO_FILL_RULE_EVEN_ODD);
        },
        r.y, r.bottom(), kGoldLight, kGoldDark, kWoodDark, 1.5);
    // fillAndStroke leaves the even-odd rule set on the context, so it is put back before the next
    // fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    roundedRect(cr, r.inset(5), h * 0.3 - 5);
    // Tints the opening while leaving it partly see-through.
    setColour(cr, kWoodDark.withAlpha(0.55));
    cairo_fill(cr);
    return c;
}

Canvas drawInputBox(int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const Rect r{3, 3, w - 6.0, h - 8.0};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 18); }, {3, 0, 2, kShadow.withAlpha(0.4)});
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r, 18); }, r.y, r.bottom(), kGold, kGoldDark,
        kWoodDark, 2);
    // The inset leaves a 6-pixel gold border around the dark well.
    style::well(cr, r.inset(6), 13, 0.55);
    return c;
}

Canvas drawTopBar() {
    Canvas c(720, 120);
    cairo_t* cr = c.cr();
    // Runs 10 pixels past the left, top and right edges of the canvas, so the outline and the
    // shadow's edge show along the bottom alone. The body ends at 104, which leaves 16 rows for
    // the shadow.
    auto bar = [](cairo_t* p) {
        cairo_move_to(p, -10, -10);
        cairo_line_to(p, 730, -10);
        cairo_line_to(p, 730, 84);
        cairo_curve_to(p, 730, 100, 720, 104, 700, 104);
        cairo_line_to(p, 20, 104);
        cairo_curve_to(p, 0, 104, -10, 100, -10, 84);
        cairo_close_path(p);
    };
    softShadow(cr, bar, {7, 0, 5, kShadow.withAlpha(0.6)});
    fillAndStroke(cr, bar, 0, 104, kWoodLight, kWood.darker(0.15), kWoodDark, 2);
    cairo_new_path(cr);
    // The trim is 5 wide and centred on 98, so it covers 95.5 to 100.5, just inside the lower edge
    // at 104.
    cairo_move_to(cr, 0, 98);
    cairo_line_to(cr, 720, 98);
    setColour(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 720, 40);
    // The highlight fades to zero alpha at 40, so the rectangle's lower edge can't be seen.
    verticalGradient(cr, 0, 40, kWhite.withAlpha(0.15), kWhite.withAlpha(0));
    cairo_fill(cr);
    return c;
}

Canvas drawCoinPill() {
    Canvas c(200, 56);
    // A radius of 20 on a height of 40 makes both ends half circles. The pill sits off centre,
    // with 14 pixels free on the left and 6 on the right.
    style::well(c.cr(), {14, 8, 180, 40}, 20, 0.5);
    cairo_new_path(c.cr());
    roundedRect(c.cr(), {14, 8, 180, 40}, 20);
    setColour(c.cr(), kGold);
    cairo_set_line_width(c.cr(), 2.5);
    cairo_stroke(c.cr());
    return c;
}

Canvas drawPhotoFrame() {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    auto ring = [](cairo_t* p) {
        circle(p, 48, 48, 46);
        circle(p, 48, 48, 40);
        // Set inside the path function because glow runs it on a context of its own. There too the
        // middle has to stay open.
        cairo_set_fill_rule(p, CAIRO_FILL_RULE_EVEN_ODD);
    };
    glow(cr, ring, 3, kShadow.withAlpha(0.5));
    cairo_new_path(cr);
    ring(cr);
    // The gradient spans the outer circle, from 48 - 46 = 2 to 48 + 46 = 94.
    verticalGradient(cr, 2, 94, kGoldLight, kGoldDark);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Outlines the outer and the inner edge separately, with a fresh path for either circle.
    for (double r : {46.0, 40.0}) {
        cairo_new_path(cr);
        circle(cr, 48, 48, r);
        setColour(cr, kWoodDark);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    return c;
}

Canvas drawTitleBar() {
    Canvas c(540, 120);
    cairo_t* cr = c.cr();
    const Rect r{6, 6, 528, 104};
    auto bar = [&](cairo_t* p) { roundedRect(p, r, 30); };
    softShadow(cr, bar, {6, 0, 5, kShadow.withAlpha(0.55)});
    fillAndStroke(cr, bar, r.y, r.bottom(), kGoldLight, kGoldDark, kWoodDark, 2);
    // The purple face covers all but a 6-pixel gold rim, and its radius of 24 is the outer 30 less
    // that inset. Its gradient still runs over the full height of the gold bar.
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r.inset(6), 24); }, r.y, r.bottom(), kPurple.body,
        kPurple.dark, kWoodDark, 1.5);
    return c;
}

Canvas drawSpeechBubble() {
    Canvas c(230, 90);
    cairo_t* cr = c.cr();
    // One outline: a rounded box whose lower left corner runs out into the tail.
    auto bubble = [](cairo_t* p) {
        const double l = 22, t = 6, r = 222, b = 72, rad = 24;
        cairo_new_sub_path(p);
        cairo_arc(p, r - rad, t + rad, rad, -M_PI / 2, 0);
        cairo_arc(p, r - rad, b - rad, rad, 0, M_PI / 2);
        // Leaves the bottom edge at x = 66, curves out to the tail's tip at (4, 84) and returns to
        // the left side at (22, 48). The last arc then joins on with a straight line up to (22,
        // 30).
        cairo_line_to(p, l + 44, b);
        cairo_curve_to(p, l + 30, b + 4, l + 8, b + 10, 4, 84);
        cairo_curve_to(p, l + 6, b - 4, l + 4, b - 10, l, b - rad);
        cairo_arc(p, l + rad, t + rad, rad, M_PI, 3 * M_PI / 2);
        cairo_close_path(p);
    };
    softShadow(cr, bubble, {4, 0, 3, kShadow.withAlpha(0.5)});
    // The gradient runs to 84 so that it takes in the tail as well as the box, which ends at 72.
    fillAndStroke(cr, bubble, 6, 84, kWhite, rgb(236, 232, 244), kGoldDark, 2.5);
    return c;
}

Canvas drawCodePanel() {
    Canvas c(380, 90);
    cairo_t* cr = c.cr();
    const Rect r{4, 4, 372, 78};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 22); }, {4, 0, 3, kShadow.withAlpha(0.5)});
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r, 22); }, r.y, r.bottom(), kGoldLight, kGoldDark,
        kWoodDark, 2);
    // Same build as the title bar: a gold plate with a darker face inset by 6, the radius going
    // from 22 to 16.
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r.inset(6), 16); }, r.y, r.bottom(), kNightGlow,
        kNightBottom, kWoodDark, 1.5);
    return c;
}

Canvas drawMoreGamesStrip() {
    Canvas c(640, 170);
    cairo_t* cr = c.cr();
    const Rect r{6, 22, 628, 140};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 26); }, {6, 0, 4, kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    roundedRect(cr, r, 26);
    setColour(cr, kNightBottom.withAlpha(0.7));
    // Keeps the path so that the gold border follows exactly the same outline as the translucent
    // fill.
    cairo_fill_preserve(cr);
    setColour(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Caption tab on the top edge.
    const Rect tab{220, 4, 200, 38};
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, tab, 18); }, tab.y, tab.bottom(), kGoldLight,
        kGoldDark, kWoodDark, 2);
    TextStyle s;
    s.size = 22;
    s.outlineWidth = 2;
    s.shadow = false;
    drawText(cr, "MORE GAMES", tab.cx(), tab.cy(), s);
    return c;
}

Canvas drawWhitePanel() {
    Canvas c(124, 124);
    cairo_t* cr = c.cr();
    const Rect r{6, 5, 112, 112};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 24); }, {3, 0, 2, kShadow.withAlpha(0.4)});
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r, 24); }, r.y, r.bottom(), kWhite, rgb(232, 228, 240),
        kGoldDark, 2);
    return c;
}

Canvas drawGlowDot(int size) {
    Canvas c(size, size);
    // The proportions scale with size: at 40 the disc has radius 12 and blur 4, leaving 8 pixels
    // to the edge for the halo. Dividing by 2.0 keeps an odd size centred on a half pixel.
    glow(
        c.cr(), [&](cairo_t* p) { circle(p, size / 2.0, size / 2.0, size * 0.3); }, size * 0.1,
        kWhite.withAlpha(0.8));
    cairo_new_path(c.cr());
    circle(c.cr(), size / 2.0, size / 2.0, size * 0.3);
    setColour(c.cr(), kWhite);
    cairo_fill(c.cr());
    return c;
}

Canvas drawAddMessageButton() {
    Canvas c(300, 126);
    cairo_t* cr = c.cr();
    const Rect r{4, 4, 292, 114};
    style::well(cr, r, 22, 0.45);
    cairo_new_path(cr);
    roundedRect(cr, r.inset(6), 17);
    const double dash[] = {10, 7};
    // Dashes of 10 with gaps of 7. The pattern stays on the context, so it is cleared after the
    // stroke to keep later outlines solid.
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, kGoldLight);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    style::roundBody(cr, 52, 60, 26, kGreen);
    drawIcon(cr, Icon::Plus, 52, 58, 30, kWhite);
    TextStyle s;
    s.size = 28;
    s.outlineWidth = 2;
    s.maxWidth = 200;
    drawText(cr, "ADD NEW\nMESSAGE", 180, 60, s);
    return c;
}

Canvas drawSelectGlow() {
    Canvas c(96, 120);
    cairo_t* cr = c.cr();
    const Rect r{10, 10, 76, 100};
    // Blurs the filled box, so the glow lies under the inside as well as around the edge.
    glow(
        cr, [&](cairo_t* p) { roundedRect(p, r, 20); }, 7, kGoldLight.withAlpha(0.9));
    cairo_new_path(cr);
    // A 4-wide stroke centred on the box inset by 2 has its outer edge flush with r, where the
    // halo starts.
    roundedRect(cr, r.inset(2), 18);
    setColour(cr, kWhite.withAlpha(0.25));
    cairo_fill_preserve(cr);
    setColour(cr, kGoldLight);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return c;
}

Canvas drawColourButton() {
    Canvas c(56, 56);
    cairo_t* cr = c.cr();
    softShadow(cr, [](cairo_t* p) { circle(p, 28, 28, 23); }, {2.5, 0, 2, kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    circle(cr, 28, 28, 23);
    // The bright centre lies up and left of the disc's middle at (28, 28), which makes the flat
    // disc look like a lit ball.
    radialGradient(cr, 21, 19, 32, kWhite, rgb(170, 170, 178));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(90, 90, 100));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The scale flattens the highlight to 14 by 8.4. Cairo transforms points as they are added and
    // restore doesn't drop the path, so the ellipse survives and is filled afterwards.
    cairo_save(cr);
    cairo_translate(cr, 21, 18);
    cairo_scale(cr, 1, 0.6);
    circle(cr, 0, 0, 7);
    cairo_restore(cr);
    setColour(cr, kWhite.withAlpha(0.9));
    cairo_fill(cr);
    return c;
}

Canvas drawColourButtonBase() {
    Canvas c(68, 68);
    cairo_t* cr = c.cr();
    softShadow(cr, [](cairo_t* p) { circle(p, 34, 34, 31); }, {3, 0, 2, kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    circle(cr, 34, 34, 31);
    verticalGradient(cr, 3, 65, kGoldLight, kGoldDark);
    cairo_fill_preserve(cr);
    setColour(cr, kWoodDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The dark hollow of radius 26 leaves a 5-pixel gold rim, and has room for the radius-23 disc
    // of drawColourButton.
    circle(cr, 34, 34, 26);
    setColour(cr, kWoodDark.withAlpha(0.7));
    cairo_fill(cr);
    return c;
}

Canvas drawFacebookBox() {
    Canvas c(580, 110);
    cairo_t* cr = c.cr();
    // Leaves 5 pixels above and 9 below, because the shadow is shifted down by 4.
    const Rect r{5, 5, 570, 96};
    softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 26); }, {5, 0, 4, kShadow.withAlpha(0.5)});
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r, 26); }, r.y, r.bottom(), kGoldLight, kGoldDark,
        kWoodDark, 2);
    fillAndStroke(
        cr, [&](cairo_t* p) { roundedRect(p, r.inset(6), 20); }, r.y, r.bottom(), kFacebook.body,
        kFacebook.dark, kWoodDark, 1.5);
    return c;
}

}  // namespace artgen
