#pragma once

#include <array>

#include "rules/Moves.h"

namespace rules {

using SeatFlags = std::array<bool, kSeats>;

inline constexpr int kTriesFromEmptyYard = 2;  // extra rolls of a seat with every dot in the yard

// The whole state of a match on the rules' side; the scene, the referee and the simulator keep
// one each and change it only through the functions of Turns.h and Moves.h.
struct MatchState {
    Positions positions{{{kYard, kYard, kYard, kYard},
                         {kYard, kYard, kYard, kYard},
                         {kYard, kYard, kYard, kYard},
                         {kYard, kYard, kYard, kYard}}};
    SeatFlags inPlay{};
    int turn = -1;        // seat to roll next
    int lastRoller = -1;  // seat that made the last roll
    int sixCount = 0;     // sixes in a row by the seat to roll
    int triesLeft = kTriesFromEmptyYard;
};

// Every dot in its yard; the lowest seat in play has the first turn. Also the rematch.
MatchState newMatch(const SeatFlags& inPlay);

// The seat whose four dots are all home, or -1.
int winnerOf(const MatchState& state);

}  // namespace rules
