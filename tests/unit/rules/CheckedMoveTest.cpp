/*
 * Plays the same roll on two copies of a board, once through the functions that check the move
 * themselves and once through those that take a finished check, and compares the results. Random
 * boards from a fixed seed cover the agreement. A second test changes the board between check and
 * move and expects a refusal that leaves it as it was. The last test covers the computer player's
 * choice, which also works from the movable dots already found.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"
#include "tools/sim/Lcg48.h"

// The entry points that reuse a check already made must carry out exactly the move the
// checking ones carry out, and refuse a check that no longer fits the board.

namespace rules {
namespace {

using testing_support::board;
using testing_support::kAllSeats;
using testing_support::match;

// A crowded board drawn at random: every dot anywhere its seat may stand.
MatchState randomMatch(sim::Lcg48& generator) {
    MatchState state = newMatch(kAllSeats);
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int dot = 0; dot < kDotsPerSeat; ++dot) {
            int pos = kYard;
            // Draws again until the seat may stand on the position. Nothing keeps dots apart, so
            // several can share a square, which makes captures and stacks frequent.
            do {
                pos = generator.between(kYard, kHome);
            } while (!isReachableBy(seat, pos));
            state.positions[seat][dot] = pos;
        }
    }
    state.turn = state.lastRoller = generator.between(0, kSeats - 1);
    state.sixCount = generator.between(0, 2);
    return state;
}

void expectSameMove(const MoveResult& lean, const MoveOutcome& full) {
    EXPECT_EQ(lean.legal, full.legal);
    EXPECT_EQ(lean.seat, full.seat);
    EXPECT_EQ(lean.dot, full.dot);
    EXPECT_EQ(lean.from, full.from);
    EXPECT_EQ(lean.to, full.to());
    EXPECT_EQ(lean.captured.seat, full.captured.seat);
    EXPECT_EQ(lean.captured.dot, full.captured.dot);
    EXPECT_EQ(lean.reachedHome, full.reachedHome);
    EXPECT_EQ(lean.won, full.won);
}

TEST(rules_CheckedMoves, AgreeWithTheCheckingOnesOnRandomBoards) {
    sim::Lcg48 generator = sim::Lcg48::fromSeed(11);
    for (int round = 0; round < 3000; ++round) {
        const MatchState start = randomMatch(generator);
        const int roll = generator.between(1, kDieFaces);

        MatchState checking = start, lean = start;
        const RollEvaluation evaluation = evaluateRoll(checking, roll);
        // The roll is evaluated on both copies, so that they have been through the same calls when
        // turn, lastRoller and sixCount are compared at the end.
        ASSERT_EQ(evaluateRoll(lean, roll).movable.count, evaluation.movable.count);
        const MovableDots fresh = movableDots(start.positions, start.turn, roll);
        // Filled on purpose with the result for another seat and a six, so that an entry which
        // fillMovableDots fails to overwrite shows up as a difference from the fresh one.
        MovableDots reused = movableDots(start.positions, (start.turn + 1) % kSeats, 6);
        fillMovableDots(start.positions, start.turn, roll, reused);
        for (int dot = 0; dot < kDotsPerSeat; ++dot) {
            const MoveCheck check = checkMove(start.positions, start.turn, dot, roll);
            EXPECT_EQ(fresh.moves[dot].legal, check.legal);
            EXPECT_EQ(fresh.moves[dot].destination, check.destination);
            EXPECT_EQ(fresh.moves[dot].capture.seat, check.capture.seat);
            EXPECT_EQ(reused.moves[dot].capture.dot, check.capture.dot);
            EXPECT_EQ(reused.movable(dot), check.legal);
        }
        EXPECT_EQ(reused.count, fresh.count);
        EXPECT_EQ(reused.dots, fresh.dots);
        // Without a movable dot there is nothing to play, and the draw below would get the empty
        // range 0 to -1.
        if (evaluation.movable.count == 0) continue;

        const int dot = evaluation.movable.dots[generator.between(0, evaluation.movable.count - 1)];
        // With a single movable dot the move is applied to the positions alone, and the turn
        // fields stay as evaluateRoll left them. With a choice of dots the whole state is passed,
        // so the turn is handled along with the move.
        if (evaluation.movable.count == 1) {
            const MoveOutcome full = applyMove(checking.positions, evaluation.roller, dot, roll);
            expectSameMove(applyCheckedMove(lean.positions, evaluation.roller, dot,
                                            evaluation.movable.moves[dot]),
                           full);
        } else {
            const MoveOutcome full = playChosenMove(checking, dot, roll);
            expectSameMove(playEvaluatedMove(lean, evaluation, dot, roll), full);
        }
        ASSERT_EQ(lean.positions, checking.positions) << "round " << round;
        ASSERT_EQ(lean.turn, checking.turn);
        ASSERT_EQ(lean.lastRoller, checking.lastRoller);
        ASSERT_EQ(lean.sixCount, checking.sixCount);
    }
}

TEST(rules_CheckedMoves, RefuseAStaleCheckAndChangeNothing) {
    // Seat 0 takes seat 1's dot on 24 with a one from 23.
    MatchState state = match(kAllSeats, {{0, 0, 23}, {0, 1, 30}, {1, 0, 24}}, 0);
    const RollEvaluation evaluation = evaluateRoll(state, 1);
    // Makes sure the check really holds a capture; otherwise the first case below would not be
    // stale at all.
    ASSERT_TRUE(evaluation.movable.moves[0].capture.any());
    const MatchState before = state;

    struct Case {
        const char* what;
        void (*change)(MatchState&);
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        int dot;
        int roll;
    };
    const Case cases[] = {
        {"the captured dot left the square", [](MatchState& s) { s.positions[1][0] = 25; }, 0, 1},
        {"the mover stands elsewhere now", [](MatchState& s) { s.positions[0][0] = 22; }, 0, 1},
        {"another roll", [](MatchState&) {}, 0, 2},
        {"a dot that may not move", [](MatchState& s) { s.positions[0][2] = 40; }, 2, 1},
        {"another seat rolled last", [](MatchState& s) { s.lastRoller = 1; }, 0, 1},
    };
    for (const Case& c : cases) {
        MatchState changed = before;
        c.change(changed);
        // Copied after the change and before the call, so the comparison sees only what the
        // refused move did.
        const MatchState kept = changed;
        EXPECT_FALSE(playEvaluatedMove(changed, evaluation, c.dot, c.roll).legal) << c.what;
        EXPECT_EQ(changed.positions, kept.positions) << c.what;
        EXPECT_EQ(changed.turn, kept.turn) << c.what;
    }

    Positions positions = board({{0, 0, 23}});
    const MoveCheck capture{true, 24, {1, 0}};  // nobody stands on 24
    EXPECT_FALSE(applyCheckedMove(positions, 0, 0, capture).legal);
    // A default MoveCheck is not legal. The two lines after it pass a seat beyond the last one, 3,
    // and a destination beyond kHome.
    EXPECT_FALSE(applyCheckedMove(positions, 0, 0, MoveCheck{}).legal);
    EXPECT_FALSE(applyCheckedMove(positions, 4, 0, MoveCheck{true, 24, {}}).legal);
    EXPECT_FALSE(applyCheckedMove(positions, 0, 0, MoveCheck{true, 60, {}}).legal);
    EXPECT_EQ(positions, board({{0, 0, 23}}));
}

TEST(rules_ComputerPlayer, RulesAloneLeaveOnlyTheDrawOpen) {
    // Two dots on plain squares with nothing to capture, reach or land safely on: the draw.
    const Positions open = board({{0, 0, 1}, {0, 1, 2}});
    const MovableDots both = movableDots(open, 0, 1);
    ASSERT_EQ(both.count, 2);
    // -1 means that no rule decided and the caller has to draw.
    EXPECT_EQ(chooseComputerDotByRule(open[0], both, 1), -1);
    // The draw returns its upper bound, index 1 among the two movable dots, which is dot 1. The
    // term with lo adds nothing to the value and only uses the parameter.
    EXPECT_EQ(chooseComputerDot(open[0], both, 1, [](int lo, int hi) { return hi + 0 * lo; }), 1);
    // A dot in the yard with a six decides without a draw.
    const Positions yard = board({{0, 0, 1}, {0, 1, 2}});
    // Dots 0 and 1 are on the track, so dot 2 is the first one in the yard, and the six brings it
    // out.
    EXPECT_EQ(chooseComputerDotByRule(yard[0], movableDots(yard, 0, 6), 6), 2);
}

}  // namespace
}  // namespace rules
