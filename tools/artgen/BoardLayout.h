#pragma once

#include <vector>

#include "rules/BoardGeometry.h"

// Where every square of the board picture is drawn, worked out from the rules' tables so that
// each cell sits centred on the point where the dots stand. All rectangles are in design units
// (offsets from the window centre, y up), like the rules' points.
namespace artgen::board {

struct Box {
    float left, bottom, right, top;

    bool contains(rules::Point p) const {
        return p.x > left && p.x < right && p.y > bottom && p.y < top;
    }
};

enum class CellKind { Plain, Start, Safe, Entry, HomeColumn };

struct Cell {
    rules::Point point;
    Box box;
    CellKind kind;
    int seat;  // the seat whose colour marks the cell; -1 for plain and safe cells
};

// Track squares 0..51 then the home-column squares, seat by seat, k 0..4.
const std::vector<Cell>& cells();
const Cell& trackCell(int square);
const Cell& homeCell(int seat, int k);

// The whole grid, each seat's yard and the centre square with its four triangles.
Box gridBox();
Box yardBox(int seat);
Box centreBox();
rules::Point centreApex();

// The board picture and how design offsets land on it.
inline constexpr int kPictureSize = 680;
struct Pixel {
    double x, y;
};
Pixel toPixel(rules::Point p);

}  // namespace artgen::board
