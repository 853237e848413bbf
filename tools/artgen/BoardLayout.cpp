/*
 * Turns the rules' points for track and home-column squares into rectangles that share borders. On
 * the first call to cells(), buildCells gathers the points, boxAround sizes a cell round each and
 * separate trims the overlaps; the finished list is then kept for the whole run. The grid, yard
 * and centre boxes are worked out from that list, so they follow if the rules' points move.
 * Lookups rely on its order: track squares first, then home columns seat by seat. Everything is y
 * up until toPixel flips it for the picture.
 */
#include "tools/artgen/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace artgen::board {
namespace {

constexpr float kHalf = 21.5f;      // half of the usual 43-unit square
constexpr float kAcross = 25.0f;    // points nearer than this across a line share the line
constexpr float kAdjacent = 52.0f;  // neighbours further apart than this are not adjacent

// Each side of a cell lies halfway to the nearest point beyond it on the same line, so
// unevenly spaced squares still share their borders; a side with no near neighbour keeps
// half a standard square.
Box boxAround(rules::Point p, const std::vector<rules::Point>& others) {
    // Distances from the point to each side, all positive. With a neighbour 47 units to the right,
    // right becomes 23.5; that neighbour gets 23.5 on its left from the same gap, so both borders
    // fall on one line.
    float left = kHalf, right = kHalf, down = kHalf, up = kHalf;
    // Starting at kAdjacent means a point 52 units away or more fails the strict comparison and
    // leaves the default half square in place.
    float nearLeft = kAdjacent, nearRight = kAdjacent, nearDown = kAdjacent, nearUp = kAdjacent;
    for (const rules::Point& q : others) {
        const float dx = q.x - p.x, dy = q.y - p.y;
        // Requiring more than 1 unit of distance skips p itself, which is also in the list and has
        // dx and dy of 0.
        if (std::fabs(dy) < kAcross && dx > 1 && dx < nearRight) {
            nearRight = dx;
            right = dx / 2;
        }
        if (std::fabs(dy) < kAcross && dx < -1 && -dx < nearLeft) {
            nearLeft = -dx;
            left = -dx / 2;
        }
        if (std::fabs(dx) < kAcross && dy > 1 && dy < nearUp) {
            nearUp = dy;
            up = dy / 2;
        }
        if (std::fabs(dx) < kAcross && dy < -1 && -dy < nearDown) {
            nearDown = -dy;
            down = -dy / 2;
        }
    }
    return {p.x - left, p.y - down, p.x + right, p.y + up};
}

// Where the neighbours of two squares differ, their cells can meet corner to corner with a
// sliver of overlap; split it along the thinner side.
void separate(std::vector<Cell>& cells) {
    // A split only shrinks the two boxes, so a pair once parted stays parted. Each pair comes up
    // twice, but by the second visit the overlap is zero or less and is skipped.
    for (Cell& a : cells) {
        for (Cell& b : cells) {
            if (&a == &b) continue;
            const float overlapX =
                std::min(a.box.right, b.box.right) - std::max(a.box.left, b.box.left);
            const float overlapY =
                std::min(a.box.top, b.box.top) - std::max(a.box.bottom, b.box.bottom);
            if (overlapX <= 0 || overlapY <= 0) continue;
            // Example: if the left cell ends at x 30 and the right one starts at 26, both edges
            // move to 28. The points decide which cell is left or lower, so each keeps the side
            // its dot is on.
            if (overlapX < overlapY) {
                Cell& leftCell = a.point.x < b.point.x ? a : b;
                Cell& rightCell = a.point.x < b.point.x ? b : a;
                const float mid = (leftCell.box.right + rightCell.box.left) / 2;
                leftCell.box.right = rightCell.box.left = mid;
            } else {
                Cell& lower = a.point.y < b.point.y ? a : b;
                Cell& upper = a.point.y < b.point.y ? b : a;
                const float mid = (lower.box.top + upper.box.bottom) / 2;
                lower.box.top = upper.box.bottom = mid;
            }
        }
    }
}

// Start and entry squares are tested before safe ones, so a square that is both is drawn in its
// seat's colour. The seat stays -1 for safe and plain squares.
CellKind trackKind(int square, int& seat) {
    seat = -1;
    for (int s = 0; s < rules::kSeats; ++s) {
        if (square == rules::startSquare(s)) {
            seat = s;
            return CellKind::Start;
        }
        if (square == rules::entrySquare(s)) {
            seat = s;
            return CellKind::Entry;
        }
    }
    return rules::isSafeSquare(square) ? CellKind::Safe : CellKind::Plain;
}

std::vector<Cell> buildCells() {
    // All points must be known before the first box is sized, because a cell's sides depend on its
    // neighbours. The last home point of each seat is left out: it gets no cell and does not
    // narrow the one before it.
    std::vector<rules::Point> points;
    for (int sq = 0; sq < rules::kTrackSquares; ++sq)
        points.push_back(rules::trackSquare(sq).point);
    for (int seat = 0; seat < rules::kSeats; ++seat)
        for (int k = 0; k < rules::kHomePoints - 1; ++k)
            points.push_back(rules::homePoint(seat, k));

    // trackCell and homeCell compute positions in this list, so the order of the two loops below
    // must not change.
    std::vector<Cell> out;
    for (int sq = 0; sq < rules::kTrackSquares; ++sq) {
        int seat = -1;
        const CellKind kind = trackKind(sq, seat);
        const rules::Point p = rules::trackSquare(sq).point;
        out.push_back({p, boxAround(p, points), kind, seat});
    }
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int k = 0; k < rules::kHomePoints - 1; ++k) {
            const rules::Point p = rules::homePoint(seat, k);
            out.push_back({p, boxAround(p, points), CellKind::HomeColumn, seat});
        }
    }
    separate(out);
    return out;
}

// Finds the outermost value of one edge over a row of squares. It reads cells(), so it must not be
// used while buildCells is running, as that would re-enter the static's initialisation.
template <typename Pick>
float extreme(std::initializer_list<int> squares, Pick pick, bool wantMax) {
    float best = wantMax ? -1e9f : 1e9f;
    for (int sq : squares) {
        const float v = pick(trackCell(sq).box);
        best = wantMax ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

}  // namespace

const std::vector<Cell>& cells() {
    // Built once, on first use; references handed out stay valid because the list is never changed
    // afterwards.
    static const std::vector<Cell> all = buildCells();
    return all;
}

const Cell& trackCell(int square) { return cells()[static_cast<size_t>(square)]; }

// With 52 track squares and 5 home squares per seat, seat 1 and k 2 give 52 + 5 + 2 = 59. A k past
// the seat's last square would land in the next seat's column.
const Cell& homeCell(int seat, int k) {
    return cells()[static_cast<size_t>(rules::kTrackSquares + seat * (rules::kHomePoints - 1) + k)];
}

Box gridBox() {
    // Starts inside out, so the first cell replaces all four sides.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Cell& c : cells()) {
        b.left = std::min(b.left, c.box.left);
        b.bottom = std::min(b.bottom, c.box.bottom);
        b.right = std::max(b.right, c.box.right);
        b.top = std::max(b.top, c.box.top);
    }
    return b;
}

// Each yard fills a corner of the grid up to the two arms beside it. Taking the furthest edge of a
// whole row keeps the yard off every square in that row, even where the squares are uneven.
Box yardBox(int seat) {
    const Box g = gridBox();
    auto left = [](const Box& b) { return b.left; };
    auto right = [](const Box& b) { return b.right; };
    auto top = [](const Box& b) { return b.top; };
    auto bottom = [](const Box& b) { return b.bottom; };
    switch (seat) {
        case 0:  // top left: right of the grid edge, left of the top arm, above the left arm
            return {g.left, extreme({51, 0, 1, 2, 3, 4}, top, true),
                    extreme({5, 6, 7, 8, 9, 10}, left, false), g.top};
        // Top right; seat 2 is bottom right and the default case bottom left.
        case 1:
            return {extreme({12, 13, 14, 15, 16, 17}, right, true),
                    extreme({18, 19, 20, 21, 22, 23}, top, true), g.right, g.top};
        case 2:
            return {extreme({31, 32, 33, 34, 35, 36}, right, true), g.bottom, g.right,
                    extreme({25, 26, 27, 28, 29, 30}, bottom, false)};
        default:
            return {g.left, g.bottom, extreme({38, 39, 40, 41, 42, 43}, left, false),
                    extreme({44, 45, 46, 47, 48, 49}, bottom, false)};
    }
}

Box centreBox() {
    // Bounded by the innermost squares of the four arms.
    return {trackCell(44).box.right, trackCell(31).box.top, trackCell(30).box.left,
            trackCell(5).box.bottom};
}

rules::Point centreApex() {
    const Box c = centreBox();
    return {(c.left + c.right) / 2, (c.bottom + c.top) / 2};
}

// Cairo's y runs down, hence the minus. The board's centre offset lands on (340, 340), and a point
// 43 right of it and 43 above lands on (383, 297).
Pixel toPixel(rules::Point p) {
    return {kPictureSize / 2.0 + (p.x - rules::kBoardCentreOffset.x),
            kPictureSize / 2.0 - (p.y - rules::kBoardCentreOffset.y)};
}

}  // namespace artgen::board
