/*
 * Paints the game board from the geometry in board and rules, and a splash picture that reuses it.
 * drawBoard works from the ground up: frame lays the dark area, then yards, centre and cells are
 * set on it slightly shrunk, so that the ground shows through as grid lines. Positions pass
 * through board::toPixel, which keeps the art in step with the layout. drawSplashBoard paints the
 * finished board scaled down, then adds dots in board pixels and dice in splash pixels.
 */
#include "tools/artgen/BoardArt.h"

#include <algorithm>
#include <cmath>

#include "tools/artgen/BoardLayout.h"
#include "tools/artgen/DiceArt.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/TokenArt.h"

namespace artgen {
namespace {

using namespace palette;
using board::Box;

// Maps two opposite corners and takes the size from their difference, so the scale is known only
// to board::toPixel.
Rect pixelRect(const Box& b) {
    const board::Pixel topLeft = board::toPixel({b.left, b.top});
    const board::Pixel bottomRight = board::toPixel({b.right, b.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

constexpr double kLine = 1.5;  // half the width of the grid lines between cells

void frame(cairo_t* cr) {
    const double s = board::kPictureSize;
    const Rect outer{1, 1, s - 2, s - 2};
    fillAndStroke(
        cr, [&](cairo_t* c) { roundedRect(c, outer, 24); }, 0, s, kGoldLight, kGoldDark, kWoodDark,
        2);
    const Rect wood = outer.inset(4);
    fillAndStroke(
        cr, [&](cairo_t* c) { roundedRect(c, wood, 21); }, 0, s, kWoodLight, kWoodDark, kWoodDark,
        1.5);
    // Grid lines are the dark ground showing between the cells.
    const Rect grid = pixelRect(board::gridBox()).inset(-3);
    // The ground reaches 3 pixels beyond the grid on each side, so the outermost cells get a dark
    // edge too.
    auto gridPath = [&](cairo_t* c) { roundedRect(c, grid, 8); };
    softShadow(cr, gridPath, {5, 0, 3, kShadow.withAlpha(0.6)});
    cairo_new_path(cr);
    gridPath(cr);
    setColour(cr, kBoardLine);
    cairo_fill(cr);
}

void yard(cairo_t* cr, int seat) {
    const Rect r = pixelRect(board::yardBox(seat)).inset(kLine);
    fillAndStroke(
        cr, [&](cairo_t* c) { roundedRect(c, r, 6); }, r.y, r.bottom(), kSeat[seat].lighter(0.12),
        kSeat[seat].darker(0.1), kSeatDark[seat], 0);
    // The white court holding the four spots, centred on them.
    double cx = 0, cy = 0;
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
        const board::Pixel p = board::toPixel(rules::yardSpot(seat, dot));
        // Each spot adds its share of the mean, so the centre is known only once this loop ends;
        // the distances below need a second loop.
        cx += p.x / rules::kDotsPerSeat;
        cy += p.y / rules::kDotsPerSeat;
    }
    double half = 0;
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
        const board::Pixel p = board::toPixel(rules::yardSpot(seat, dot));
        half = std::max({half, std::fabs(p.x - cx), std::fabs(p.y - cy)});
    }
    const double spot = 25;
    // Adds the spot's radius and a margin to the farthest offset along either axis. If the spots
    // lay 40 pixels from the centre, half would be 40 + 25 + 14 = 79 and the court 158 wide. The
    // 4-pixel outline takes 2 of the margin, leaving 12 clear.
    half += spot + 14;
    const Rect court{cx - half, cy - half, 2 * half, 2 * half};
    auto courtPath = [&](cairo_t* c) { roundedRect(c, court, 22); };
    softShadow(cr, courtPath, {5, 0, 3, kShadow.withAlpha(0.45)});
    cairo_new_path(cr);
    courtPath(cr);
    setColour(cr, kYardInner);
    cairo_fill(cr);
    for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
        const board::Pixel p = board::toPixel(rules::yardSpot(seat, dot));
        cairo_new_path(cr);
        circle(cr, p.x, p.y, spot);
        setColour(cr, kSeatPale[seat]);
        cairo_fill_preserve(cr);
        setColour(cr, kSeat[seat]);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // A hollow shade at the top rim; the middle stays flat.
        cairo_new_path(cr);
        cairo_arc(cr, p.x, p.y, spot - 4, M_PI * 1.1, M_PI * 1.9);
        setColour(cr, kSeatDark[seat].withAlpha(0.25));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void centre(cairo_t* cr) {
    const Rect r = pixelRect(board::centreBox()).inset(kLine);
    const board::Pixel apex = board::toPixel(board::centreApex());
    const double corners[4][2] = {
        {r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    // Seat 0 left, 1 top, 2 right, 3 bottom: the side each home column comes in from.
    const int sides[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        cairo_new_path(cr);
        // Each pair in sides names the two corners of a seat's edge, counted clockwise from top
        // left. Seat 0 has {3, 0}, bottom left to top left, so its triangle stands on the left
        // edge with its tip at the apex.
        cairo_move_to(cr, corners[sides[seat][0]][0], corners[sides[seat][0]][1]);
        cairo_line_to(cr, corners[sides[seat][1]][0], corners[sides[seat][1]][1]);
        cairo_line_to(cr, apex.x, apex.y);
        cairo_close_path(cr);
        setColour(cr, kSeat[seat]);
        cairo_fill_preserve(cr);
        setColour(cr, kWhite.withAlpha(0.85));
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The medal comes after the triangles to cover the point where their four tips and white
    // outlines meet.
    auto medal = [&](cairo_t* c) { circle(c, apex.x, apex.y, 13); };
    softShadow(cr, medal, {3, 0, 2, kShadow.withAlpha(0.5)});
    fillAndStroke(cr, medal, apex.y - 13, apex.y + 13, kGoldLight, kGoldDark, kWoodDark, 1.5);
    cairo_new_path(cr);
    starPath(cr, apex.x, apex.y, 8, 3.5);
    setColour(cr, kWhite);
    cairo_fill(cr);
}

void arrow(cairo_t* cr, double cx, double cy, int seat) {
    // Points along the way into the seat's home column.
    const double angle[4] = {0, M_PI / 2, M_PI, -M_PI / 2};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The shape is drawn pointing right and turned about its own origin. With y growing downward a
    // positive angle turns clockwise, so seat 1, at pi / 2, points down from the top side; seat 2
    // points left and seat 3 up.
    cairo_rotate(cr, angle[seat]);
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 0);
    cairo_line_to(cr, 0, -13);
    cairo_line_to(cr, 0, -6);
    cairo_line_to(cr, -13, -6);
    cairo_line_to(cr, -13, 6);
    cairo_line_to(cr, 0, 6);
    cairo_line_to(cr, 0, 13);
    cairo_close_path(cr);
    setColour(cr, kSeat[seat]);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws one square and its mark. seat is used as an index for Start, HomeColumn and Entry cells,
// so those need a valid seat; for other kinds it is not read.
void cell(cairo_t* cr, const board::Cell& c) {
    // Two cells that share an edge each give up kLine, which leaves a 3-pixel strip of the ground
    // between them.
    const Rect r = pixelRect(c.box).inset(kLine);
    const bool coloured = c.kind == board::CellKind::Start || c.kind == board::CellKind::HomeColumn;
    cairo_new_path(cr);
    roundedRect(cr, r, 4);
    setColour(cr, coloured ? kSeat[c.seat] : kBoardCell);
    cairo_fill(cr);
    const board::Pixel p = board::toPixel(c.point);
    switch (c.kind) {
        case board::CellKind::Start:
        case board::CellKind::Safe: {
            const Colour star = c.kind == board::CellKind::Start ? kWhite : kSafeStar;
            cairo_new_path(cr);
            starPath(cr, p.x, p.y + 1, 15, 6.5);
            setColour(cr, star);
            cairo_fill(cr);
            break;
        }
        case board::CellKind::Entry:
            arrow(cr, p.x, p.y, c.seat);
            break;
        default:
            break;
    }
}

}  // namespace

Canvas drawBoard() {
    Canvas c(board::kPictureSize, board::kPictureSize);
    cairo_t* cr = c.cr();
    // The frame has to come first: its dark ground would cover anything painted before it.
    frame(cr);
    for (int seat = 0; seat < rules::kSeats; ++seat) yard(cr, seat);
    centre(cr);
    for (const board::Cell& each : board::cells()) cell(cr, each);
    return c;
}

Canvas drawSplashBoard() {
    const int size = 600;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const Canvas table = drawBoard();
    // The board is shown 540 pixels wide in a 600-pixel picture, which leaves 30 on each side for
    // the shadow.
    const double scale = 540.0 / board::kPictureSize;
    const double offset = (size - 540) / 2.0;
    softShadow(cr,
               [&](cairo_t* p) {
                   roundedRect(p, {offset, offset, 540, 540}, 20);
               },
               {12, 0, 10, kShadow.withAlpha(0.6)});
    // From here to the restore, units are board pixels, so toPixel results for the dots can be
    // used unchanged and shrink along with the board.
    cairo_save(cr);
    cairo_translate(cr, offset, offset);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, table.surface(), 0, 0);
    cairo_paint(cr);
    // Dots waiting in their yards, one already out on its start square.
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            const bool out = dot == 0;
            // Dot 0 of each seat goes on the track, three past the index of its start square, and
            // is drawn at 0.8 of the size of the dots in the yard.
            const rules::Point p = out ? rules::trackSquare(rules::startSquare(seat) + 3).point
                                       : rules::yardSpot(seat, dot);
            const board::Pixel px = board::toPixel(p);
            drawDot(cr, seat, px.x, px.y, out ? 0.8 : 1.0);
        }
    }
    cairo_restore(cr);
    const Canvas die = drawDiceFace(6, kSeat[0].lighter(0.15));
    const Canvas die2 = drawDiceFace(3, kSeat[3].lighter(0.15));
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        // Back in splash pixels: the dice are centred at (266, 304) and (330, 290), close enough
        // to overlap, and the second is painted over the first.
        cairo_translate(cr, size / 2.0 + (i == 0 ? -34 : 30), size / 2.0 + (i == 0 ? 4 : -10));
        cairo_rotate(cr, i == 0 ? -0.25 : 0.3);
        cairo_scale(cr, 0.7, 0.7);
        const Canvas& d = i == 0 ? die : die2;
        // Shifting the image by half its size puts its middle on the origin, so each die turns and
        // shrinks about its own centre.
        cairo_set_source_surface(cr, d.surface(), -d.width() / 2.0, -d.height() / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return c;
}

}  // namespace artgen
