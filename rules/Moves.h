#pragma once

#include <array>

#include "rules/BoardGeometry.h"

// How a dot walks, where a move ends and whom it captures. Positions are the dot codes of
// BoardGeometry.h: kYard, a track square 0..51, a home-column square 53..57, kHome.

namespace rules {

using SeatDots = std::array<int, kDotsPerSeat>;  // position of each dot of one seat
using Positions = std::array<SeatDots, kSeats>;  // [seat][dot]

inline constexpr int kDieFaces = 6;
inline constexpr int kMaxWalkSteps = 6;

// A code a dot may hold at all: kYard, 0..51, 53..58.
constexpr bool isValidPosition(int pos) {
    return pos == kYard || (pos >= 0 && pos < kTrackSquares) ||
           (pos >= kHomeColumnFirst && pos <= kHome);
}

// A code seat's own dots may hold: valid, and not the track square just before its start
// square (which the seat turns away from into its home column).
constexpr bool isReachableBy(int seat, int pos) {
    const int squareBeforeStart = seat == 0 ? kTrackSquares - 1 : startSquare(seat) - 1;
    return isValidPosition(pos) && pos != squareBeforeStart;
}

// The position one step further for seat. Yard and home do not step: returned unchanged.
constexpr int nextStep(int seat, int pos) {
    if (pos == entrySquare(seat)) return kHomeColumnFirst;
    if (pos >= 0 && pos < kTrackSquares) return (pos + 1) % kTrackSquares;
    if (pos >= kHomeColumnFirst && pos < kHome) return pos + 1;
    return pos;
}

// The positions a move by roll passes through, one per step; the last is where it ends.
// A dot leaving the yard has one step, onto its start square. Empty when the move is illegal.
struct WalkPath {
    std::array<int, kMaxWalkSteps> steps{};
    int count = 0;
    int end() const { return count > 0 ? steps[count - 1] : kYard; }
};
WalkPath walkPath(int seat, int pos, int roll);

// Where a move by roll ends, or kYard when it is illegal (a yard dot without a six, a home
// column dot that would overshoot, a dot already home).
int moveDestination(int seat, int pos, int roll);

struct Capture {
    int seat = -1;
    int dot = -1;
    bool any() const { return seat >= 0; }
};

// The dot a mover of moverSeat captures by ending on destination: the first opponent dot
// found there (seats 0..3, then dots 0..3). None on safe squares or off the track.
Capture captureTarget(const Positions& positions, int moverSeat, int destination);

struct MoveCheck {
    bool legal = false;
    int destination = kYard;
    Capture capture;
};
// Whether dot of seat may move by roll, where it ends and whom it captures. A seat, dot or
// roll out of range is simply not a legal move.
MoveCheck checkMove(const Positions& positions, int seat, int dot, int roll);

// Every dot of one seat checked against one roll.
struct MovableDots {
    std::array<MoveCheck, kDotsPerSeat> moves{};
    std::array<int, kDotsPerSeat> dots{};  // the movable dots, in dot order
    int count = 0;
    bool movable(int dot) const { return dot >= 0 && dot < kDotsPerSeat && moves[dot].legal; }
};
MovableDots movableDots(const Positions& positions, int seat, int roll);
// The same into a MovableDots the caller already holds (no copy of the result).
void fillMovableDots(const Positions& positions, int seat, int roll, MovableDots& result);

// True when every dot of the seat is home.
bool allHome(const SeatDots& dots);

// A move carried out on the board: the mover's new position and the captured dot sent back
// to its yard. Nothing changes when the move is illegal.
struct MoveOutcome {
    bool legal = false;
    int seat = -1;
    int dot = -1;
    int from = kYard;
    WalkPath path;
    Capture captured;
    bool reachedHome = false;
    bool won = false;  // the move brought the seat's fourth dot home
    int to() const { return path.end(); }
};
MoveOutcome applyMove(Positions& positions, int seat, int dot, int roll);

// The same move without its walk, for callers that need only where it ended.
struct MoveResult {
    bool legal = false;
    int seat = -1;
    int dot = -1;
    int from = kYard;
    int to = kYard;
    Capture captured;
    bool reachedHome = false;
    bool won = false;
};
// Carries out a move whose check the caller already holds: checkMove or movableDots on this
// very board, so it is not worked out again. A check that is not legal, or whose capture no
// longer stands on the destination, changes nothing.
MoveResult applyCheckedMove(Positions& positions, int seat, int dot, const MoveCheck& check);

}  // namespace rules
