/*
 * Sets up a fresh match and looks for its winner, passing over seats not in play and preferring
 * the lowest finished seat.
 */
#include "rules/MatchState.h"

#include "rules/Turns.h"

namespace rules {

MatchState newMatch(const SeatFlags& inPlay) {
    MatchState state;
    state.inPlay = inPlay;
    state.turn = state.lastRoller = firstSeatInPlay(inPlay);
    return state;
}

int winnerOf(const MatchState& state) {
    for (int seat = 0; seat < kSeats; ++seat) {
        if (state.inPlay[seat] && allHome(state.positions[seat])) return seat;
    }
    return -1;
}

}  // namespace rules
