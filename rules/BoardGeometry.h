#pragma once

// Where everything on the board is drawn. All points are offsets in design units from the
// window centre (cx, cy), y up; z values are draw orders inside the board layer.

namespace rules {

struct Point {
    float x;
    float y;
};

inline constexpr int kSeats = 4, kDotsPerSeat = 4, kTrackSquares = 52;
// Position codes of a dot: kYard, a track square 0..51, a home-column square 53..57, kHome.
// 52 is never used.
inline constexpr int kYard = -1, kHomeColumnFirst = 53, kHomeColumnLast = 57, kHome = 58;
inline constexpr int kHomePoints = 6;  // five home-column squares, then home itself
inline constexpr int kYardZ = 2;       // draw order of a dot before it first walks

// table.png is drawn at (cx, cy + 45).
inline constexpr Point kBoardCentreOffset{0, 45};

struct TrackSquare {
    Point point;
    int column;  // grid column and row, for orientation only
    int row;
    int z;
};

// square 0..51
const TrackSquare& trackSquare(int square);
// 0, 8, 13, 21, 26, 34, 39, 47: the start squares and the squares eight steps after them.
// One bit per square, read on every move: a shift is far cheaper than two remainders.
inline constexpr unsigned long long kSafeSquareBits = [] {
    unsigned long long bits = 0;
    for (int square = 0; square < kTrackSquares; ++square) {
        if (square % 13 == 0 || square % 13 == 8) bits |= 1ULL << square;
    }
    return bits;
}();
constexpr bool isSafeSquare(int square) {
    return static_cast<unsigned>(square) < kTrackSquares && ((kSafeSquareBits >> square) & 1);
}

// k 0..4 are the home-column squares, k 5 is home itself.
Point homePoint(int seat, int k);
int homePointZ(int seat, int k);

// dot 0..3
Point yardSpot(int seat, int dot);

// 13 * seat: where a dot leaving the yard lands.
constexpr int startSquare(int seat) { return 13 * seat; }
// (13 * seat - 2) mod 52: the last track square before the seat turns into its home column.
constexpr int entrySquare(int seat) { return (13 * seat - 2 + kTrackSquares) % kTrackSquares; }

struct SeatPoints {
    Point highlight;
    Point die;
    Point hand;
    bool handMirrored;
};
SeatPoints seatPoints(int seat);

struct Rgb {
    unsigned char r, g, b;
};
Rgb diceTint(int seat);
const char* colourName(int seat);  // "Red", "Green", "Yellow", "Blue"
const char* dotPicture(int seat);  // "player_Red1.png", ...

// The screen point of a position code: yard spot, track square, home-column square, and home
// point 5 for kHome (before the arrival offset).
Point positionPoint(int seat, int dot, int pos);
// The draw order of a walking dot: the track square's z, or the seat's home point z.
int positionZ(int seat, int pos);

}  // namespace rules

#include "rules/StackLayout.h"
