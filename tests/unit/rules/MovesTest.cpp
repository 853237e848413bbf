/*
 * Pins down how dots move, capture and finish. Walks are checked first as pure functions of seat,
 * position and roll, by a table and then by sweeps over the whole track. The later tests put dots
 * on a board and go through checkMove, which only reports, applyMove, which changes the positions
 * in place, and movableDots, which collects the legal moves of one seat. Positions share one
 * number line: the yard below 0, the track from 0 to 51, the home column from 53 to 58, and 52
 * unused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "rules/Moves.h"

namespace rules {
namespace {

using testing_support::board;

struct WalkCase {
    int seat;
    int from;
    int roll;
    std::vector<int> steps;  // empty: the move is not allowed
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << "seat " << c.seat << " from " << c.from << " roll " << c.roll;
}

class rules_WalkTable : public testing::TestWithParam<WalkCase> {};

TEST_P(rules_WalkTable, WalksStepByStep) {
    const WalkCase c = GetParam();
    const WalkPath path = walkPath(c.seat, c.from, c.roll);
    // Only the first path.count entries belong to the walk, so the rest of path.steps is left out
    // of the comparison.
    EXPECT_EQ(std::vector<int>(path.steps.begin(), path.steps.begin() + path.count), c.steps);
    // moveDestination answers kYard for a refused move. That is unambiguous because no walk ends
    // in the yard.
    const int expectedEnd = c.steps.empty() ? kYard : c.steps.back();
    EXPECT_EQ(moveDestination(c.seat, c.from, c.roll), expectedEnd);
}

// Seat 0 from 47 with a 5 walks 48, 49, 50 and then turns in to 53 and 54, while seat 2 from 50
// wraps past 51 to 0. The same square can be a turn for one seat and plain track for another.
INSTANTIATE_TEST_SUITE_P(
    Moves, rules_WalkTable,
    testing::Values(
        // Seat 1 turns in at its entry square 11 and a six takes it all the way home.
        WalkCase{1, 11, 6, {53, 54, 55, 56, 57, 58}}, WalkCase{0, 47, 5, {48, 49, 50, 53, 54}},
        WalkCase{2, 50, 4, {51, 0, 1, 2}}, WalkCase{0, 45, 6, {46, 47, 48, 49, 50, 53}},
        WalkCase{3, 35, 3, {36, 37, 53}}, WalkCase{3, 37, 6, {53, 54, 55, 56, 57, 58}},
        WalkCase{1, 51, 2, {0, 1}}, WalkCase{1, 24, 2, {25, 26}}, WalkCase{2, 23, 2, {24, 53}},
        WalkCase{0, 10, 1, {11}},
        // Leaving the yard needs a six and uses all of it.
        WalkCase{0, kYard, 6, {0}}, WalkCase{3, kYard, 6, {39}}, WalkCase{2, kYard, 5, {}},
        // The home column needs the exact count.
        WalkCase{0, 56, 3, {}}, WalkCase{0, 56, 2, {57, 58}},
        WalkCase{2, 53, 5, {54, 55, 56, 57, 58}}, WalkCase{3, kHome, 1, {}},
        // Not a roll, not a position.
        WalkCase{0, 10, 0, {}}, WalkCase{0, 10, 7, {}}, WalkCase{0, 52, 1, {}}));

// The closed form of where a track move ends, for every seat, square and roll.
int closedFormDestination(int seat, int p, int v) {
    if (seat == 0) {
        // Seat 0 never stands on 51, so its loop has 51 squares. A remainder below the roll means
        // the walk passed 50: from 47 with a 5, 52 % 51 = 1, which gives 53 + 1 = 54.
        const int d = (p + v) % 51;
        return d < v ? 53 + d : d;
    }
    const int d = (p + v) % 52;
    // The seat turns in after square 13 * seat - 2. The first test asks whether the plain sum lies
    // past that square, the second whether the walk started before it. Seat 1 from 11 with a 2 has
    // d = 13 and ends on 54; from 20 with a 2 it has d = 22, but 2 < 10, so it stays on the track.
    if (d >= 13 * seat - 1 && v >= d - 13 * seat + 1) return d - 13 * seat + 54;
    return d;
}

TEST(rules_Moves, StepRuleAgreesWithTheClosedFormEverywhere) {
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int p = 0; p < kTrackSquares; ++p) {
            // The closed form holds only for squares the seat can stand on, so the others are
            // skipped.
            if (!isReachableBy(seat, p)) continue;
            for (int v = 1; v <= 6; ++v) {
                EXPECT_EQ(moveDestination(seat, p, v), closedFormDestination(seat, p, v))
                    << "seat " << seat << " from " << p << " roll " << v;
            }
        }
    }
}

TEST(rules_Moves, NoWalkEverEntersTheSquareBeforeTheSeatsStart) {
    // Indexed by seat. Each is the square right after the one where that seat turns in, such as 12
    // after 11 for seat 1.
    const int forbidden[] = {51, 12, 25, 38};
    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_FALSE(isReachableBy(seat, forbidden[seat]));
        // The sweep starts in the yard and runs through the home column, so it also covers leaving
        // the yard. The unused 52 is dropped by isReachableBy.
        for (int p = kYard; p <= kHome; ++p) {
            if (!isReachableBy(seat, p)) continue;
            for (int v = 1; v <= 6; ++v) {
                const WalkPath path = walkPath(seat, p, v);
                for (int i = 0; i < path.count; ++i) {
                    EXPECT_TRUE(isReachableBy(seat, path.steps[i]))
                        << "seat " << seat << " from " << p << " roll " << v << " step "
                        << path.steps[i];
                }
            }
        }
    }
}

// Even the longest roll from the turning square fits: seat 1 from 11 with a 6 ends exactly on 58.
// Overshooting is therefore possible only inside the home column.
TEST(rules_Moves, EveryTrackDotMayMoveWhateverTheRoll) {
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int p = 0; p < kTrackSquares; ++p) {
            if (!isReachableBy(seat, p)) continue;
            for (int v = 1; v <= 6; ++v) EXPECT_NE(moveDestination(seat, p, v), kYard);
        }
    }
}

TEST(rules_Moves, ValidPositions) {
    EXPECT_TRUE(isValidPosition(kYard));
    EXPECT_TRUE(isValidPosition(0));
    EXPECT_TRUE(isValidPosition(51));
    EXPECT_FALSE(isValidPosition(52));
    EXPECT_TRUE(isValidPosition(53));
    EXPECT_TRUE(isValidPosition(kHome));
    EXPECT_FALSE(isValidPosition(59));
    EXPECT_FALSE(isValidPosition(-2));
}

// Square 24 is the turn for seat 2 but plain track for seat 3. Yard and home map to themselves, so
// stepping from either goes nowhere.
TEST(rules_Moves, NextStepWrapsAndTurnsIn) {
    EXPECT_EQ(nextStep(1, 51), 0);
    EXPECT_EQ(nextStep(0, 50), 53);
    EXPECT_EQ(nextStep(2, 24), 53);
    EXPECT_EQ(nextStep(3, 24), 25);
    EXPECT_EQ(nextStep(3, 57), 58);
    EXPECT_EQ(nextStep(3, kHome), kHome);
    EXPECT_EQ(nextStep(3, kYard), kYard);
}

struct CaptureCase {
    const char* name;
    Positions positions;
    int seat;
    int dot;
    int roll;
    // An empty Capture stands for no capture and is compared field by field like the others.
    Capture expected;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class rules_CaptureTable : public testing::TestWithParam<CaptureCase> {};

TEST_P(rules_CaptureTable, FindsTheFirstOpponentOnTheLandingSquare) {
    const CaptureCase c = GetParam();
    const MoveCheck move = checkMove(c.positions, c.seat, c.dot, c.roll);
    // Without this, a refused move could be mistaken for a legal one that captures nothing.
    ASSERT_TRUE(move.legal);
    EXPECT_EQ(move.capture.seat, c.expected.seat);
    EXPECT_EQ(move.capture.dot, c.expected.dot);
}

// A capture depends on the landing square alone, and the search goes by seat and then by dot: 24 +
// 6 = 30 finds seat 0 before seat 1, whatever order the board lists them in. Home column numbers
// are private to a seat, so seat 0 arriving on 56 leaves seat 1's dot on 56 alone.
INSTANTIATE_TEST_SUITE_P(
    Captures, rules_CaptureTable,
    testing::Values(
        CaptureCase{"first found of three opponents",
                    board({{0, 0, 1}, {2, 1, 5}, {2, 3, 5}, {3, 0, 5}}),
                    0,
                    0,
                    4,
                    {2, 1}},
        CaptureCase{"seats searched in order",
                    board({{3, 0, 24}, {1, 2, 30}, {0, 3, 30}}),
                    3,
                    0,
                    6,
                    {0, 3}},
        CaptureCase{"safe square 21", board({{0, 0, 18}, {1, 0, 21}}), 0, 0, 3, {}},
        CaptureCase{"leaving the yard onto 39", board({{1, 0, 39}}), 3, 0, 6, {}},
        CaptureCase{"passing over", board({{0, 0, 1}, {2, 0, 3}}), 0, 0, 4, {}},
        CaptureCase{"own dot", board({{0, 0, 1}, {0, 1, 5}}), 0, 0, 4, {}},
        CaptureCase{
            "own dot and an opponent", board({{0, 0, 1}, {0, 1, 5}, {1, 3, 5}}), 0, 0, 4, {1, 3}},
        CaptureCase{"same code in another seat's home column",
                    board({{0, 0, 50}, {1, 0, 56}}),
                    0,
                    0,
                    4,
                    {}},
        CaptureCase{"two of one seat protect nothing",
                    board({{1, 0, 40}, {2, 0, 44}, {2, 1, 44}}),
                    1,
                    0,
                    4,
                    {2, 0}}));

TEST(rules_Moves, ApplyMoveSendsOnlyTheCapturedDotHome) {
    // Three opposing dots stand on 5, and only the first one found goes back to the yard.
    Positions positions = board({{0, 0, 1}, {2, 1, 5}, {2, 3, 5}, {3, 0, 5}});
    const MoveOutcome move = applyMove(positions, 0, 0, 4);
    ASSERT_TRUE(move.legal);
    EXPECT_EQ(move.from, 1);
    EXPECT_EQ(move.to(), 5);
    EXPECT_EQ(move.captured.seat, 2);
    EXPECT_EQ(move.captured.dot, 1);
    EXPECT_EQ(positions[0][0], 5);
    EXPECT_EQ(positions[2][1], kYard);
    EXPECT_EQ(positions[2][3], 5);
    EXPECT_EQ(positions[3][0], 5);
}

TEST(rules_Moves, ApplyMoveReportsHomeAndTheWin) {
    // Dot 2 goes from 56 to 58 as the third one home, which is not yet a win. Dot 3 then walks
    // from 11 with a 6 to 58 and completes the four.
    Positions positions = board({{1, 0, 58}, {1, 1, 58}, {1, 2, 56}, {1, 3, 11}});
    MoveOutcome move = applyMove(positions, 1, 2, 2);
    EXPECT_TRUE(move.reachedHome);
    EXPECT_FALSE(move.won);
    move = applyMove(positions, 1, 3, 6);
    EXPECT_TRUE(move.reachedHome);
    EXPECT_TRUE(move.won);
    EXPECT_TRUE(allHome(positions[1]));
}

TEST(rules_Moves, IllegalMoveChangesNothing) {
    Positions positions = board({{0, 0, 56}, {1, 0, 56}});
    const Positions before = positions;
    // 56 + 3 overshoots home, and the next line tries to leave the yard with a 5.
    EXPECT_FALSE(applyMove(positions, 0, 0, 3).legal);
    EXPECT_FALSE(applyMove(positions, 0, 1, 5).legal);
    // Indices from a message must not reach outside the board.
    EXPECT_FALSE(applyMove(positions, 0, 4, 1).legal);
    EXPECT_FALSE(applyMove(positions, 0, -1, 1).legal);
    EXPECT_FALSE(applyMove(positions, 4, 0, 1).legal);
    EXPECT_FALSE(applyMove(positions, -1, 0, 1).legal);
    EXPECT_FALSE(applyMove(positions, 1, 0, 7).legal);
    // A seat outside the board gives an empty list instead of an out-of-range read.
    EXPECT_EQ(movableDots(positions, 9, 6).count, 0);
    EXPECT_EQ(positions, before);
}

TEST(rules_Moves, MovableDotsListsTheLegalOnesInDotOrder) {
    // Dot 2 is not listed and so stays in the yard. A six moves dot 0 and brings dot 2 out to 26,
    // while 57 + 6 overshoots.
    const Positions positions = board({{2, 0, 30}, {2, 1, 57}, {2, 3, 58}});
    MovableDots six = movableDots(positions, 2, 6);
    ASSERT_EQ(six.count, 2);
    // dots is packed, holding dot numbers up to count, whereas moves is indexed by the dot number
    // itself: the second entry is dot 2, and its move is moves[2].
    EXPECT_EQ(six.dots[0], 0);
    EXPECT_EQ(six.dots[1], 2);
    EXPECT_FALSE(six.movable(1));
    EXPECT_FALSE(six.movable(3));
    EXPECT_EQ(six.moves[2].destination, 26);

    MovableDots one = movableDots(positions, 2, 1);
    ASSERT_EQ(one.count, 2);
    EXPECT_EQ(one.dots[0], 0);
    EXPECT_EQ(one.dots[1], 1);
    EXPECT_EQ(one.moves[1].destination, kHome);
}

}  // namespace
}  // namespace rules
