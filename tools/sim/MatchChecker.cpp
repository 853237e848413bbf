#include "tools/sim/MatchChecker.h"

#include <cstdio>

namespace sim {

void MatchChecker::fail(const char* format, int a, int b, int c) {
    if (violations_.size() >= kMaxViolations) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    violations_.emplace_back(line);
}

void MatchChecker::checkMove(const rules::MatchState& state, const rules::MoveOutcome& move,
                             int roll) {
    if (!move.legal) {
        fail("no legal move made with roll %d by seat %d", roll, state.lastRoller);
        return;
    }
    for (int i = 0; i < move.path.count; ++i) {
        const int step = move.path.steps[i];
        if (!rules::isReachableBy(move.seat, step))
            fail("seat %d dot %d walked over %d", move.seat, move.dot, step);
    }
    if (move.captured.any()) {
        const int square = move.to();
        if (move.captured.seat == move.seat || square < 0 || square >= rules::kTrackSquares ||
            rules::isSafeSquare(square))
            fail("seat %d captured seat %d on %d", move.seat, move.captured.seat, square);
    }
    checkBoard(state);
}

void MatchChecker::checkBoard(const rules::MatchState& state) {
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        for (int dot = 0; dot < rules::kDotsPerSeat; ++dot) {
            const int pos = state.positions[seat][dot];
            if (!rules::isReachableBy(seat, pos))
                fail("seat %d dot %d stands on %d", seat, dot, pos);
            else if (!state.inPlay[seat] && pos != rules::kYard)
                fail("seat %d is not in play but dot %d stands on %d", seat, dot, pos);
        }
    }
    checkTurn(state);
}

void MatchChecker::checkTurn(const rules::MatchState& state) {
    if (state.turn < 0 || state.turn >= rules::kSeats || !state.inPlay[state.turn])
        fail("turn %d is not a seat in play (last roller %d)", state.turn, state.lastRoller);
    if (state.triesLeft < 0 || state.triesLeft > rules::kTriesFromEmptyYard)
        fail("seat %d has %d tries left", state.turn, state.triesLeft);
}

}  // namespace sim
