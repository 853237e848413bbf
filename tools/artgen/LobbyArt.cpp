/*
 * Paints the lobby's tiles and buttons, each on a new Canvas of fixed size that is returned to the
 * caller. Every function works from back to front: the body first, then glyphs, stars, dots or
 * coins, then any caption. Positions are pixels within that canvas, so changing a canvas or body
 * size means reworking the numbers that follow it.
 */
#include "tools/artgen/LobbyArt.h"

#include <string>

#include "tools/artgen/CoinArt.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/Text.h"
#include "tools/artgen/TokenArt.h"

namespace artgen {

using namespace palette;

Canvas drawModeTile(Icon icon, std::string_view caption, const Tone& tone) {
    Canvas c(300, 230);
    cairo_t* cr = c.cr();
    const Rect body{8, 6, 284, 212};
    style::buttonBody(cr, body, 36, tone);
    // A darker medallion behind the glyph.
    cairo_new_path(cr);
    circle(cr, body.cx(), 84, 58);
    setColour(cr, tone.dark.withAlpha(0.35));
    cairo_fill(cr);
    drawIcon(cr, icon, body.cx(), 82, 86, kWhite);
    style::buttonLabel(cr, caption, body.cx(), 170, 38, body.w - 30, tone);
    return c;
}

Canvas drawRoomTile(int number) {
    static const Tone* kTones[6] = {&kGreen, &kBlue, &kPurple, &kOrange, &kRed, &kGoldTone};
    // Numbers start at 1, since 0 would index before the array; a seventh room would wrap round to
    // green.
    const Tone& tone = *kTones[(number - 1) % 6];
    Canvas c(180, 190);
    cairo_t* cr = c.cr();
    const Rect body{6, 4, 168, 176};
    style::buttonBody(cr, body, 28, tone);
    // Stars show the room's rank: one for the first room up to three for the richest.
    const int stars = 1 + (number - 1) / 2;
    for (int i = 0; i < stars; ++i) {
        // Centres the row for any count: three stars sit at -26, 0 and +26 from the middle, two at
        // -13 and +13.
        const double x = body.cx() + (i - (stars - 1) / 2.0) * 26;
        cairo_new_path(cr);
        starPath(cr, x, 30, 11, 4.6);
        verticalGradient(cr, 19, 41, kGoldLight, kGold);
        // The path is kept after the fill so that the stroke can outline the same star.
        cairo_fill_preserve(cr);
        setColour(cr, kWoodDark);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The well that carries the prize and the fee, and the coin beside the prize.
    style::well(cr, {body.x + 14, 52, body.w - 28, 74}, 16, 0.3);
    const Canvas coin = drawCoin(28);
    cairo_set_source_surface(cr, coin.surface(), body.x + 14, 58);
    cairo_paint(cr);
    return c;
}

Canvas drawPlayerCountBox(int players) {
    Canvas c(150, 110);
    cairo_t* cr = c.cr();
    const Rect body{5, 3, 140, 100};
    style::buttonBody(cr, body, 24, kPurple);
    for (int i = 0; i < players; ++i) {
        // Four dots land at x = 36, 62, 88 and 114, centred on 75.
        const double x = body.cx() + (i - (players - 1) / 2.0) * 26;
        drawDot(cr, i, x, 44, 0.62);
    }
    style::buttonLabel(cr, std::to_string(players) + " PLAYERS", body.cx(), 70, 22, body.w - 16,
                       kPurple);
    return c;
}

Canvas drawVideoButton() {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    style::roundBody(cr, 75, 70, 64, kPurple);
    drawIcon(cr, Icon::Video, 75, 56, 62, kWhite);
    const Canvas coin = drawCoin(40);
    // Painted after the glyph, whose square spans x from 44 to 106, so the coin overlaps its right
    // edge.
    cairo_set_source_surface(cr, coin.surface(), 96, 20);
    cairo_paint(cr);
    TextStyle s;
    s.size = 26;
    s.outlineWidth = 2.5;
    s.outline = kPurple.dark.darker(0.3);
    s.maxWidth = 110;
    drawText(cr, "FREE", 75, 104, s);
    return c;
}

}  // namespace artgen
