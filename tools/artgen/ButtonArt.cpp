/*
 * Draws the buttons, badge and check boxes, each on its own new transparent canvas that is
 * returned to the caller. Bodies go down first and glyphs or labels over them, since later paint
 * covers earlier. The icon buttons and badge scale with the size asked for, while the boxes and
 * arrows use fixed pixel positions.
 */
#include "tools/artgen/ButtonArt.h"

#include "tools/artgen/Paint.h"
#include "tools/artgen/Style.h"

namespace artgen {

using namespace palette;

// At size 100 the body has radius 44 and is centred at y 48; the glyph is 46.2 across and sits a
// little higher, at y 45.
Canvas drawIconButton(int size, Icon icon, const Tone& tone) {
    Canvas c(size, size);
    const double r = size * 0.44;
    style::roundBody(c.cr(), size / 2.0, size / 2.0 - size * 0.02, r, tone);
    drawIcon(c.cr(), icon, size / 2.0, size / 2.0 - size * 0.05, r * 1.05, kWhite);
    return c;
}

Canvas drawIconTextButton(int w, int h, Icon icon, std::string_view text, const Tone& tone) {
    Canvas c(w, h);
    const Rect body{5, 3, w - 10.0, h - 10.0};
    style::buttonBody(c.cr(), body, body.h * 0.32, tone);
    // Glyph and label sizes come from this height, not from the width. For h 110 the body is 100
    // high, the face 92 and the glyph about 57.
    const double face = body.h - body.h * 0.08;
    const double iconSize = face * 0.62;
    const double iconX = body.x + face * 0.55;
    drawIcon(c.cr(), icon, iconX, body.y + face / 2, iconSize, kWhite);
    // Half the glyph plus a tenth of its size as a gap.
    const double textLeft = iconX + iconSize * 0.6;
    const double textRight = body.right() - face * 0.25;
    // The label is centred in the space left beside the glyph, and that width is passed along as
    // its limit. The font size stops growing at 40.
    style::buttonLabel(c.cr(), text, (textLeft + textRight) / 2, body.y + face / 2,
                       std::min(face * 0.44, 40.0), textRight - textLeft, tone);
    return c;
}

Canvas drawBadge(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double r = size * 0.42;
    softShadow(cr, [&](cairo_t* p) { circle(p, size / 2.0, size / 2.0, r); },
               {2, 0, 1.5, kShadow.withAlpha(0.5)});
    fillAndStroke(
        cr, [&](cairo_t* p) { circle(p, size / 2.0, size / 2.0, r); }, size / 2.0 - r,
        size / 2.0 + r, kRed.light, kRed.body, kWhite, 2.5);
    return c;
}

namespace {

Canvas squareButton(const Tone& tone) {
    // The body's middle is (28, 27); callers put their glyph at y 25, slightly above it.
    Canvas c(56, 56);
    style::buttonBody(c.cr(), {5, 4, 46, 46}, 11, tone);
    return c;
}

}  // namespace

Canvas drawCheckBox(bool ticked) {
    if (!ticked) {
        Canvas c(56, 56);
        cairo_t* cr = c.cr();
        const Rect r{6, 5, 44, 44};
        softShadow(cr, [&](cairo_t* p) { roundedRect(p, r, 10); },
                   {2.5, 0, 2, kShadow.withAlpha(0.5)});
        fillAndStroke(
            cr, [&](cairo_t* p) { roundedRect(p, r, 10); }, r.y, r.bottom(), kCream, kCreamDark,
            kWoodDark, 2.5);
        // Starts a fresh path so that the stroke below draws only the inner gold line.
        cairo_new_path(cr);
        roundedRect(cr, r.inset(5), 6);
        setColour(cr, kGoldDark.withAlpha(0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return c;
    }
    Canvas c = squareButton(kGreen);
    drawIcon(c.cr(), Icon::Tick, 28, 25, 34, kWhite);
    return c;
}

Canvas drawDeclineBox() {
    Canvas c = squareButton(kRed);
    drawIcon(c.cr(), Icon::Close, 28, 25, 32, kWhite);
    return c;
}

Canvas drawArrowButton(bool pointsLeft) {
    Canvas c(64, 80);
    cairo_t* cr = c.cr();
    // Mirrors the arrow about x 32: the tip is at 54 when pointing right and at 10 when pointing
    // left.
    const double s = pointsLeft ? -1 : 1;
    auto arrow = [&](cairo_t* p) {
        cairo_move_to(p, 32 + s * 22, 38);
        cairo_line_to(p, 32 - s * 14, 10);
        cairo_line_to(p, 32 - s * 14, 66);
        cairo_close_path(p);
    };
    softShadow(cr, arrow, {3, 0, 3, kShadow.withAlpha(0.5)});
    cairo_new_path(cr);
    arrow(cr);
    verticalGradient(cr, 10, 66, kGoldLight, kGoldDark);
    // Keeps the path so the outline follows exactly the same triangle.
    cairo_fill_preserve(cr);
    setColour(cr, kWoodDark);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    return c;
}

}  // namespace artgen
