/*
 * Builds board positions and match states from a short list of dots for the rule tests.
 */
#pragma once

#include <initializer_list>

#include "rules/MatchState.h"

namespace rules::testing_support {

struct DotAt {
    int seat;
    int dot;
    int pos;
};

// Every dot in its yard except those listed.
inline Positions board(std::initializer_list<DotAt> dots) {
    Positions positions = MatchState{}.positions;
    for (const DotAt& d : dots) positions[d.seat][d.dot] = d.pos;
    return positions;
}

inline MatchState match(SeatFlags inPlay, std::initializer_list<DotAt> dots, int turn = -1) {
    MatchState state = newMatch(inPlay);
    state.positions = board(dots);
    // Sets both fields, as a move evaluated for one seat is refused once lastRoller names another.
    // A negative turn keeps what newMatch chose.
    if (turn >= 0) state.turn = state.lastRoller = turn;
    return state;
}

inline constexpr SeatFlags kAllSeats{true, true, true, true};

}  // namespace rules::testing_support
