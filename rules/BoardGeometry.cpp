/*
 * Keeps the board's fixed drawing tables and answers lookups into them by seat, dot, track square
 * or position code. positionPoint and positionZ sort a code into track, home column or yard and
 * then read the matching table or homePoint. The plain accessors index straight into their tables
 * without a range check, so callers must pass a seat 0..3, a dot 0..3, a square 0..51 and a k of
 * 0..5.
 */
#include "rules/BoardGeometry.h"

#include <array>

namespace rules {
namespace {

// Tuned to the board picture; the left arm's spacing is uneven on purpose.
constexpr std::array<TrackSquare, kTrackSquares> kTrack{{
    {{-260, 90}, 1, 6, 7},    {{-220, 90}, 2, 6, 7},    {{-177, 90}, 3, 6, 7},
    {{-136, 90}, 4, 6, 7},    {{-93, 90}, 5, 6, 7},     {{-48, 130}, 6, 5, 6},
    {{-48, 173}, 6, 4, 5},    {{-48, 216}, 6, 3, 4},    {{-48, 259}, 6, 2, 3},
    {{-48, 302}, 6, 1, 2},    {{-48, 345}, 6, 0, 1},    {{2, 345}, 7, 0, 1},
    {{42, 345}, 8, 0, 1},     {{42, 302}, 8, 1, 2},     {{42, 259}, 8, 2, 3},
    {{42, 216}, 8, 3, 4},     {{42, 173}, 8, 4, 5},     {{42, 130}, 8, 5, 6},
    {{85, 90}, 9, 6, 7},      {{128, 90}, 10, 6, 7},    {{171, 90}, 11, 6, 7},
    {{214, 90}, 12, 6, 7},    {{257, 90}, 13, 6, 7},    {{300, 90}, 14, 6, 7},
    {{300, 47}, 14, 7, 8},    {{300, 4}, 14, 8, 9},     {{257, 4}, 13, 8, 9},
    {{214, 4}, 12, 8, 9},     {{171, 4}, 11, 8, 9},     {{128, 4}, 10, 8, 9},
    {{85, 4}, 9, 8, 9},       {{42, -39}, 8, 9, 10},    {{42, -82}, 8, 10, 11},
    {{42, -125}, 8, 11, 12},  {{42, -168}, 8, 12, 13},  {{42, -211}, 8, 13, 14},
    {{42, -254}, 8, 14, 15},  {{2, -254}, 7, 14, 15},   {{-48, -254}, 6, 14, 15},
    {{-48, -211}, 6, 13, 14}, {{-48, -168}, 6, 12, 13}, {{-48, -125}, 6, 11, 12},
    {{-48, -82}, 6, 10, 11},  {{-48, -39}, 6, 9, 10},   {{-91, 4}, 5, 8, 9},
    {{-134, 4}, 4, 8, 9},     {{-177, 4}, 3, 8, 9},     {{-220, 4}, 2, 8, 9},
    {{-263, 4}, 1, 8, 9},     {{-306, 4}, 0, 8, 9},     {{-306, 47}, 0, 7, 8},
    {{-306, 90}, 0, 6, 7},
}};

// Rows are seats, columns are k 0..5 as in homePoint. Seats 0 and 2 walk level, so one z serves
// the whole row. Seats 1 and 3 walk vertically, and z grows as y falls, so a lower dot is drawn
// over a higher one.
constexpr int kHomeZ[kSeats][kHomePoints] = {
    {8, 8, 8, 8, 8, 8},
    {2, 3, 4, 5, 6, 6},
    {8, 8, 8, 8, 8, 8},
    {14, 13, 12, 11, 10, 10},
};

// Seats run clockwise from the top left.
constexpr Point kYardSpots[kSeats][kDotsPerSeat] = {
    {{-240, 275}, {-158, 275}, {-158, 189}, {-240, 189}},
    {{150, 275}, {238, 275}, {238, 189}, {150, 189}},
    {{150, -205}, {238, -205}, {238, -117}, {150, -117}},
    {{-240, -205}, {-158, -205}, {-158, -117}, {-240, -117}},
};

constexpr SeatPoints kSeatPoints[kSeats] = {
    {{-196, 240}, {-110, 477}, {0, 477}, false},
    {{196, 240}, {115, 477}, {-35, 477}, true},
    {{196, -150}, {115, -385}, {-35, -385}, true},
    {{-196, -150}, {-110, -385}, {0, -385}, false},
};

constexpr Rgb kDiceTints[kSeats] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {1, 190, 255}};
constexpr const char* kColourNames[kSeats] = {"Red", "Green", "Yellow", "Blue"};
constexpr const char* kDotPictures[kSeats] = {"player_Red1.png", "player_Green1.png",
                                              "player_Yellow1.png", "player_Blue1.png"};

}  // namespace

const TrackSquare& trackSquare(int square) { return kTrack[square]; }

// Squares lie 43 units apart and every column runs towards the centre. For seat 0, k 5 gives x =
// -260 + 215 = -45; for seat 1 it gives y = 304 - 215 = 89. A seat outside 0..2 is treated as seat
// 3.
Point homePoint(int seat, int k) {
    const float step = 43.0f * static_cast<float>(k);
    switch (seat) {
        case 0:
            return {-260 + step, 43};
        case 1:
            return {2, 304 - step};
        case 2:
            return {255 - step, 43};
        default:
            return {2, -215 + step};
    }
}

int homePointZ(int seat, int k) { return kHomeZ[seat][k]; }

Point yardSpot(int seat, int dot) { return kYardSpots[seat][dot]; }

SeatPoints seatPoints(int seat) { return kSeatPoints[seat]; }

Rgb diceTint(int seat) { return kDiceTints[seat]; }

const char* colourName(int seat) { return kColourNames[seat]; }

const char* dotPicture(int seat) { return kDotPictures[seat]; }

// dot matters only for yard spots. Codes outside every range, such as 52, end at the yard spot
// too.
Point positionPoint(int seat, int dot, int pos) {
    if (pos == kYard) return yardSpot(seat, dot);
    if (pos >= 0 && pos < kTrackSquares) return kTrack[pos].point;
    // Code 53 becomes k 0 and kHome, 58, becomes k 5.
    if (pos >= kHomeColumnFirst && pos <= kHome) return homePoint(seat, pos - kHomeColumnFirst);
    return yardSpot(seat, dot);
}

// seat is read only for home-column codes and kHome; the yard and unused codes get kYardZ.
int positionZ(int seat, int pos) {
    if (pos >= 0 && pos < kTrackSquares) return kTrack[pos].z;
    if (pos >= kHomeColumnFirst && pos <= kHome) return homePointZ(seat, pos - kHomeColumnFirst);
    return kYardZ;
}

}  // namespace rules
