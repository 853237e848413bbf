/*
 * Compares what the rules engine reports about a move with the boards before and after it, and
 * turns differences into text lines. checkMove runs the walk, capture and bystander checks and
 * finishes with the turn, while checkBoard looks at a single board without needing a move.
 * Findings go through fail into the list the caller owns. Nothing here throws or changes the
 * match, so the caller must look at the list to learn that a rule was broken.
 */
#include "tools/sim/MatchChecker.h"

#include <cstdio>

namespace sim {

// The format may use up to three %d and nothing else; printf ignores arguments left over. The
// limit counts lines already in the caller's list, and later findings are dropped silently. Text
// beyond 159 characters is cut.
void MatchChecker::fail(const char* format, int a, int b, int c) {
    if (violations_.size() >= kMaxViolations) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    violations_.emplace_back(line);
}

void MatchChecker::checkMove(const rules::Positions& before, const rules::MatchState& state,
                             const rules::MoveResult& move, int roll) {
    // These ranges must hold before anything below runs, because seat and dot index the position
    // arrays. The checks after this one do not return, so a single bad move can produce several
    // lines.
    if (!move.legal || move.seat < 0 || move.seat >= rules::kSeats || move.dot < 0 ||
        move.dot >= rules::kDotsPerSeat) {
        fail("no legal move made with roll %d by seat %d", roll, state.lastRoller);
        return;
    }
    if (move.from != before[move.seat][move.dot])
        fail("seat %d dot %d moved from %d where it did not stand", move.seat, move.dot, move.from);
    checkWalk(move, roll);
    if (state.positions[move.seat][move.dot] != move.to)
        fail("seat %d dot %d stands on %d after its move", move.seat, move.dot,
             state.positions[move.seat][move.dot]);
    checkCapture(before, move);
    checkOthersStayed(before, state.positions, move);
    if (move.won != rules::allHome(state.positions[move.seat]))
        fail("seat %d: won is %d, every dot home is %d", move.seat, move.won,
             rules::allHome(state.positions[move.seat]));
    checkTurn(state);
}

// Walked here by the step rule itself, not read from the move table.
void MatchChecker::checkWalk(const rules::MoveResult& move, int roll) {
    int pos = move.from;
    if (pos == rules::kYard) {
        // Leaving the yard uses up the whole roll: the dot lands on its start square and walks no
        // further.
        if (roll != rules::kDieFaces)
            fail("seat %d dot %d left the yard with %d", move.seat, move.dot, roll);
        pos = rules::startSquare(move.seat);
    } else {
        for (int i = 0; i < roll; ++i) {
            // Tested before a step is taken, so reaching home with the last step is fine. A dot
            // three steps from home passes with a 3, but with a 4 the fourth round finds it
            // already home.
            if (pos == rules::kHome) {
                fail("seat %d dot %d walked past home with %d", move.seat, move.dot, roll);
                return;
            }
            pos = rules::nextStep(move.seat, pos);
            if (!rules::isReachableBy(move.seat, pos))
                fail("seat %d dot %d walked over %d", move.seat, move.dot, pos);
        }
    }
    if (pos != move.to)
        fail("seat %d dot %d ended on %d, off its walk", move.seat, move.dot, move.to);
}

void MatchChecker::checkCapture(const rules::Positions& before, const rules::MoveResult& move) {
    const int square = move.to;
    // The bounds come first, so isSafeSquare is asked only about track squares. A dot landing
    // anywhere else cannot capture.
    const bool capturable =
        square >= 0 && square < rules::kTrackSquares && !rules::isSafeSquare(square);
    bool opponentThere = false;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            // Looks at the old board, since on the new one a captured dot already stands in the
            // yard.
            if (seat != move.seat && before[seat][dot] == square) opponentThere = true;
        }
    }
    // The check works both ways: a capture that was due must not be missing, and one that is
    // reported must have been due.
    if (!move.captured.any()) {
        if (capturable && opponentThere)
            fail("seat %d landed on %d beside an opponent without capturing", move.seat, square);
        return;
    }
    if (move.captured.seat == move.seat || move.captured.seat >= rules::kSeats ||
        move.captured.dot < 0 || move.captured.dot >= rules::kDotsPerSeat || !capturable ||
        before[move.captured.seat][move.captured.dot] != square)
        fail("seat %d captured seat %d on %d", move.seat, move.captured.seat, square);
}

void MatchChecker::checkOthersStayed(const rules::Positions& before, const rules::Positions& after,
                                     const rules::MoveResult& move) {
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            // The moved dot is left out because checkMove compares its square itself. A captured
            // dot is expected in the yard, the others where they stood.
            if (seat == move.seat && dot == move.dot) continue;
            const bool captured = seat == move.captured.seat && dot == move.captured.dot;
            const int expected = captured ? rules::kYard : before[seat][dot];
            if (after[seat][dot] != expected)
                fail("seat %d dot %d went from %d without moving", seat, dot, before[seat][dot]);
        }
    }
}

void MatchChecker::checkBoard(const rules::MatchState& state) {
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            const int pos = state.positions[seat][dot];
            // The else keeps this to one line per dot, with the unreachable square reported first.
            if (!rules::isReachableBy(seat, pos))
                fail("seat %d dot %d stands on %d", seat, dot, pos);
            else if (!state.inPlay[seat] && pos != rules::kYard)
                fail("seat %d is not in play but dot %d stands on %d", seat, dot, pos);
        }
    }
    checkTurn(state);
}

void MatchChecker::checkTurn(const rules::MatchState& state) {
    // The range is tested before turn is used as an index into inPlay.
    if (state.turn < 0 || state.turn >= rules::kSeats || !state.inPlay[state.turn])
        fail("turn %d is not a seat in play (last roller %d)", state.turn, state.lastRoller);
    if (state.triesLeft < 0 || state.triesLeft > rules::kTriesFromEmptyYard)
        fail("seat %d has %d tries left", state.turn, state.triesLeft);
}

}  // namespace sim
