#pragma once

#include "rules/MatchState.h"
#include "rules/Moves.h"
#include "rules/RandomBetween.h"

// Who rolls next: extra rolls for a six, a capture or a dot reaching home, the three tries of
// a seat whose dots are all in the yard, and three sixes in a row passing the turn.

namespace rules {

// The lowest seat in play, or -1 when none is.
int firstSeatInPlay(const SeatFlags& inPlay);
// The next seat in play after seat in the order 0, 1, 2, 3, 0, ...; seat itself when it is
// the only one; -1 when none is.
int nextSeatInPlay(const SeatFlags& inPlay, int seat);

// A roll 1..6.
int rollDie(const RandomBetween& random);

// The pass rule for a roll with at most one movable dot. A six always stays and leaves
// hasDotOut false; otherwise a seat with any dot out of the yard passes, and a seat with all
// dots in the yard passes only when it has no tries left.
struct PassCheck {
    bool pass = false;
    bool hasDotOut = false;
};
PassCheck checkForNextTurn(int roll, const SeatDots& dots, int triesLeft);

// Run whenever a turn is shown: a seat that did not make the last roll gets its tries back.
void showTurn(MatchState& state);

struct RollEvaluation {
    int roller = -1;      // the seat that rolled
    MovableDots movable;  // its dots against the roll
    bool passTurn = false;
};

// A roll of the seat to move on a match played on one device. Updates the sixes and tries,
// and for zero or one movable dot already moves the turn on (passTurn) when it passes. The
// single movable dot is then moved with applyMove; two or more wait for a choice.
RollEvaluation evaluateRoll(MatchState& state, int roll);

// The same roll on an online match: updates the sixes and tries and gives the pass-turn flag
// that the roller sends with the result (and that the server works out for itself); the turn
// is left to the server's announcement.
RollEvaluation evaluateRollOnline(MatchState& state, int roll);

// The chosen dot of the roller (two or more were movable), moved with its capture, then the
// turn decided: it stays after a capture or a dot home, and otherwise passes unless the roll
// was a six short of three in a row.
MoveOutcome playChosenMove(MatchState& state, int dot, int roll);
// The same with the checks evaluateRoll already made for this roll (no second check, no
// walk). Nothing changes when the evaluation is not the last roll's on this board.
MoveResult playEvaluatedMove(MatchState& state, const RollEvaluation& evaluation, int dot,
                             int roll);

// The pass-turn flag of an online pick of dot by the seat to move, made before the move.
// After three sixes in a row it also clears the count.
bool pickPassFlag(MatchState& state, int dot, int roll);

// The server's word on the turn after a move (or a time-out, with next the following seat).
void applyTurnAnnouncement(MatchState& state, int mover, int next);

// The seat to move ran out of time on a match played on one device.
void applyTimeOut(MatchState& state);

}  // namespace rules
