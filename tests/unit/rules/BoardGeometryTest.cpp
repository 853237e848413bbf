/*
 * Holds the board's coordinate tables against literal numbers. The first part checks single track
 * squares through a parameterised test, then loops over the whole track look for rules that every
 * square must keep. The later tests cover the home columns, yards, seat decorations and colours,
 * and finally the functions that map one position number to a point and a draw order. Points are
 * compared with plain equality, which works because the coordinates are whole numbers that a float
 * holds exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/BoardGeometry.h"

namespace rules {
namespace {

struct SquareCase {
    int square;
    float dx, dy;
    int column, row, z;
};

// Carries no state of its own; it exists so that TEST_P runs once for each SquareCase listed
// below.
class rules_TrackTable : public testing::TestWithParam<SquareCase> {};

TEST_P(rules_TrackTable, MatchesTheBoardPicture) {
    const SquareCase c = GetParam();
    const TrackSquare& sq = trackSquare(c.square);
    EXPECT_EQ(sq.point.x, c.dx);
    EXPECT_EQ(sq.point.y, c.dy);
    EXPECT_EQ(sq.column, c.column);
    EXPECT_EQ(sq.row, c.row);
    EXPECT_EQ(sq.z, c.z);
}

// Corners, the uneven left arm, every start and entry square and both ends of the table.
INSTANTIATE_TEST_SUITE_P(
    Squares, rules_TrackTable,
    testing::Values(SquareCase{0, -260, 90, 1, 6, 7}, SquareCase{1, -220, 90, 2, 6, 7},
                    SquareCase{3, -136, 90, 4, 6, 7}, SquareCase{4, -93, 90, 5, 6, 7},
                    SquareCase{5, -48, 130, 6, 5, 6}, SquareCase{10, -48, 345, 6, 0, 1},
                    SquareCase{11, 2, 345, 7, 0, 1}, SquareCase{13, 42, 302, 8, 1, 2},
                    SquareCase{18, 85, 90, 9, 6, 7}, SquareCase{24, 300, 47, 14, 7, 8},
                    SquareCase{26, 257, 4, 13, 8, 9}, SquareCase{31, 42, -39, 8, 9, 10},
                    SquareCase{36, 42, -254, 8, 14, 15}, SquareCase{37, 2, -254, 7, 14, 15},
                    SquareCase{39, -48, -211, 6, 13, 14}, SquareCase{44, -91, 4, 5, 8, 9},
                    SquareCase{48, -263, 4, 1, 8, 9}, SquareCase{50, -306, 47, 0, 7, 8},
                    SquareCase{51, -306, 90, 0, 6, 7}));

// Row 0 at y 345 has z 1 and row 14 at y -254 has z 15, so z grows towards the bottom of the
// board.
TEST(rules_Geometry, EveryTrackSquareIsDrawnByItsRowCountedFromTheTop) {
    for (int square = 0; square < kTrackSquares; ++square) {
        EXPECT_EQ(trackSquare(square).z, trackSquare(square).row + 1) << "square " << square;
    }
}

TEST(rules_Geometry, NeighbouringSquaresAreOneGridCellApart) {
    for (int square = 0; square < kTrackSquares; ++square) {
        const TrackSquare& a = trackSquare(square);
        // The modulo closes the ring, so the last square, 51, is compared with square 0.
        const TrackSquare& b = trackSquare((square + 1) % kTrackSquares);
        // A sum of 2 is allowed for the inner corners, where the track steps diagonally: square 4
        // is at column 5, row 6 and square 5 at column 6, row 5.
        EXPECT_EQ(std::abs(a.column - b.column) + std::abs(a.row - b.row) <= 2, true)
            << "squares " << square << " and " << square + 1;
    }
}

TEST(rules_Geometry, SafeSquaresAreTheStartsAndEightStepsOn) {
    int safe = 0;
    for (int square = 0; square < kTrackSquares; ++square) safe += isSafeSquare(square) ? 1 : 0;
    // The loop below names eight different squares, 0, 8, 13, 21, 26, 34, 39 and 47. Together with
    // this total it shows that no other square is safe.
    EXPECT_EQ(safe, 8);
    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_TRUE(isSafeSquare(startSquare(seat)));
        EXPECT_TRUE(isSafeSquare(startSquare(seat) + 8));
    }
    // One past the last square and one before the first must answer false, so callers may pass
    // positions that are not on the track.
    EXPECT_FALSE(isSafeSquare(52));
    EXPECT_FALSE(isSafeSquare(-1));
}

TEST(rules_Geometry, StartAndEntrySquares) {
    const int starts[] = {0, 13, 26, 39};
    // An entry square lies two before the seat's start, counted round the ring: 13 gives 11, and 0
    // wraps to 50.
    const int entries[] = {50, 11, 24, 37};
    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_EQ(startSquare(seat), starts[seat]);
        EXPECT_EQ(entrySquare(seat), entries[seat]);
    }
}

TEST(rules_Geometry, HomePointsLeadIntoTheCentre) {
    struct Case {
        int seat, k;
        float x, y;
        int z;
    };
    // The points advance 43 units for each k, so seat 0 goes from -260 to -45 in five steps. The
    // draw order follows the row, except that the last step does not move it on: seat 1 has z 6 at
    // both k 4 and k 5.
    const Case cases[] = {
        {0, 0, -260, 43, 8}, {0, 5, -45, 43, 8}, {1, 0, 2, 304, 2}, {1, 4, 2, 132, 6},
        {1, 5, 2, 89, 6},    {2, 0, 255, 43, 8}, {2, 5, 40, 43, 8}, {3, 0, 2, -215, 14},
        {3, 3, 2, -86, 11},  {3, 5, 2, 0, 10},
    };
    for (const Case& c : cases) {
        const Point p = homePoint(c.seat, c.k);
        EXPECT_EQ(p.x, c.x) << "seat " << c.seat << " k " << c.k;
        EXPECT_EQ(p.y, c.y) << "seat " << c.seat << " k " << c.k;
        EXPECT_EQ(homePointZ(c.seat, c.k), c.z) << "seat " << c.seat << " k " << c.k;
    }
}

TEST(rules_Geometry, YardSpots) {
    struct Case {
        int seat, dot;
        float x, y;
    };
    // Dots are not numbered in the same direction in every yard. Seat 0 has dot 0 in the upper row
    // and dot 2 in the lower one, while seat 2 has them the other way round.
    const Case cases[] = {{0, 0, -240, 275},  {0, 2, -158, 189}, {1, 1, 238, 275},
                          {1, 3, 150, 189},   {2, 0, 150, -205}, {2, 2, 238, -117},
                          {3, 1, -158, -205}, {3, 3, -240, -117}};
    for (const Case& c : cases) {
        EXPECT_EQ(yardSpot(c.seat, c.dot).x, c.x);
        EXPECT_EQ(yardSpot(c.seat, c.dot).y, c.y);
    }
}

// For seat 0 the hand lies 110 to the right of the die; for seat 2 it lies 150 to the left and is
// mirrored.
TEST(rules_Geometry, SeatPointsPutTheHandBesideTheDie) {
    const SeatPoints red = seatPoints(0);
    EXPECT_EQ(red.highlight.x, -196);
    EXPECT_EQ(red.highlight.y, 240);
    EXPECT_EQ(red.die.x, -110);
    EXPECT_EQ(red.die.y, 477);
    EXPECT_EQ(red.hand.x, 0);
    EXPECT_EQ(red.hand.y, 477);
    EXPECT_FALSE(red.handMirrored);

    const SeatPoints yellow = seatPoints(2);
    EXPECT_EQ(yellow.highlight.x, 196);
    EXPECT_EQ(yellow.highlight.y, -150);
    EXPECT_EQ(yellow.die.x, 115);
    EXPECT_EQ(yellow.die.y, -385);
    EXPECT_EQ(yellow.hand.x, -35);
    EXPECT_EQ(yellow.hand.y, -385);
    EXPECT_TRUE(yellow.handMirrored);

    EXPECT_TRUE(seatPoints(1).handMirrored);
    EXPECT_FALSE(seatPoints(3).handMirrored);
    EXPECT_EQ(seatPoints(3).hand.x, 0);
}

TEST(rules_Geometry, ColoursAndPictures) {
    const char* names[] = {"Red", "Green", "Yellow", "Blue"};
    const char* pictures[] = {"player_Red1.png", "player_Green1.png", "player_Yellow1.png",
                              "player_Blue1.png"};
    const Rgb tints[] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {1, 190, 255}};
    for (int seat = 0; seat < kSeats; ++seat) {
        // STREQ compares the characters; EQ on two char pointers would compare addresses.
        EXPECT_STREQ(colourName(seat), names[seat]);
        EXPECT_STREQ(dotPicture(seat), pictures[seat]);
        EXPECT_EQ(diceTint(seat).r, tints[seat].r);
        EXPECT_EQ(diceTint(seat).g, tints[seat].g);
        EXPECT_EQ(diceTint(seat).b, tints[seat].b);
    }
}

// One number covers the whole path. Track positions are absolute squares shared by all seats, so
// 26 is the same point as square 26 in the table above. From 53 on they run along the seat's own
// home column: 53 is k 0, 57 is k 4 and kHome is k 5.
TEST(rules_Geometry, PositionPointsAndDrawOrders) {
    EXPECT_EQ(positionPoint(2, 1, kYard).x, 238);
    EXPECT_EQ(positionPoint(2, 1, kYard).y, -205);
    EXPECT_EQ(positionPoint(1, 0, 26).x, 257);
    EXPECT_EQ(positionPoint(1, 0, 26).y, 4);
    EXPECT_EQ(positionPoint(1, 3, 53).y, 304);
    EXPECT_EQ(positionPoint(3, 0, kHome).x, 2);
    EXPECT_EQ(positionPoint(3, 0, kHome).y, 0);
    EXPECT_EQ(positionPoint(0, 0, 57).x, -88);

    EXPECT_EQ(positionZ(0, 37), 15);
    EXPECT_EQ(positionZ(3, 53), 14);
    EXPECT_EQ(positionZ(3, kHome), 10);
    EXPECT_EQ(positionZ(1, 57), 6);
    EXPECT_EQ(positionZ(0, kYard), kYardZ);
}

TEST(rules_Geometry, BoardPictureSitsAboveTheCentre) {
    EXPECT_EQ(kBoardCentreOffset.x, 0);
    EXPECT_EQ(kBoardCentreOffset.y, 45);
}

}  // namespace
}  // namespace rules
