#include "rules/Turns.h"

namespace rules {
namespace {

constexpr int kSixesBeforePass = 3;

bool isValidSeat(int seat) { return seat >= 0 && seat < kSeats; }

// The part of a roll's evaluation shared by both kinds of match.
RollEvaluation evaluateCommon(MatchState& state, int roll) {
    RollEvaluation result;
    result.roller = state.turn;
    if (!isValidSeat(state.turn)) return result;
    // Any other number breaks the run of sixes before this roll is judged.
    if (roll != kDieFaces) state.sixCount = 0;
    fillMovableDots(state.positions, state.turn, roll, result.movable);
    if (roll == kDieFaces) ++state.sixCount;
    // With two or more movable dots the pass is settled once a dot is chosen, and triesLeft stays
    // as it is.
    if (result.movable.count < 2) {
        const PassCheck check =
            checkForNextTurn(roll, state.positions[state.turn], state.triesLeft);
        result.passTurn = check.pass;
        if (!check.hasDotOut) {
            // The check above used the old value. Starting at 2, non-sixes from a full yard leave
            // 1, then 0, and the third passes; here 0 becomes 3 and then 2, ready for the next
            // turn.
            if (state.triesLeft < 1) state.triesLeft = 3;
            --state.triesLeft;
        } else {
            state.triesLeft = kTriesFromEmptyYard;
        }
    }
    // A six does not pass by itself, so a third one with nothing to move needs this line.
    if (result.movable.count == 0 && state.sixCount >= kSixesBeforePass) result.passTurn = true;
    return result;
}

// A single movable dot that captures or reaches home keeps the turn. The plain sum is the
// rule's own test; only a dot in the home column can make it.
bool singleMoveKeepsTurn(const MatchState& state, const RollEvaluation& evaluation, int roll) {
    if (evaluation.movable.count != 1) return false;
    const int dot = evaluation.movable.dots[0];
    return evaluation.movable.moves[dot].capture.any() ||
           roll + state.positions[evaluation.roller][dot] == kHome;
}

}  // namespace

int firstSeatInPlay(const SeatFlags& inPlay) {
    for (int seat = 0; seat < kSeats; ++seat) {
        if (inPlay[seat]) return seat;
    }
    return -1;
}

int nextSeatInPlay(const SeatFlags& inPlay, int seat) {
    if (!isValidSeat(seat)) return firstSeatInPlay(inPlay);
    // Counting up to kSeats tries the seat itself last, so a lone seat gets its own turn back.
    // With seats 0 and 2 in play, seat 2 tries 3, then finds 0.
    for (int step = 1; step <= kSeats; ++step) {
        const int next = (seat + step) % kSeats;
        if (inPlay[next]) return next;
    }
    return -1;
}

int rollDie(const RandomBetween& random) { return random(1, kDieFaces); }

PassCheck checkForNextTurn(int roll, const SeatDots& dots, int triesLeft) {
    PassCheck check;
    if (roll == kDieFaces) return check;
    for (int pos : dots) {
        if (pos != kYard) check.hasDotOut = true;
    }
    check.pass = check.hasDotOut || triesLeft == 0;
    return check;
}

void showTurn(MatchState& state) {
    if (state.turn != state.lastRoller) state.triesLeft = kTriesFromEmptyYard;
}

RollEvaluation evaluateRoll(MatchState& state, int roll) {
    RollEvaluation result = evaluateCommon(state, roll);
    if (!isValidSeat(result.roller)) return result;
    // Must come before the turn advances: the roller's dot may still have to be moved, and moves
    // are played for lastRoller.
    state.lastRoller = state.turn;
    if (singleMoveKeepsTurn(state, result, roll)) {
        result.passTurn = false;
    } else if (result.passTurn) {
        state.turn = nextSeatInPlay(state.inPlay, state.lastRoller);
        state.sixCount = 0;
        state.triesLeft = kTriesFromEmptyYard;
    }
    return result;
}

// sixCount and triesLeft still change here, so evaluate each roll once.
RollEvaluation evaluateRollOnline(MatchState& state, int roll) {
    RollEvaluation result = evaluateCommon(state, roll);
    if (singleMoveKeepsTurn(state, result, roll)) result.passTurn = false;
    return result;
}

namespace {

// The turn after a chosen move: it stays after a capture or a dot home, and otherwise passes
// unless the roll was a six short of three in a row.
void turnAfterChosenMove(MatchState& state, bool keepsTurn, int roll) {
    // sixCount survives a kept turn, so it can go past three; hence the >= below.
    if (keepsTurn) return;
    state.lastRoller = state.turn;
    if (state.sixCount >= kSixesBeforePass || roll != kDieFaces) {
        // This steps on from turn, so a move must not be played through here after evaluateRoll
        // has already passed, or a seat is skipped. triesLeft is left for showTurn, which sees
        // turn differ from lastRoller.
        state.turn = nextSeatInPlay(state.inPlay, state.turn);
        state.sixCount = 0;
    }
}

}  // namespace

MoveOutcome playChosenMove(MatchState& state, int dot, int roll) {
    if (!isValidSeat(state.lastRoller) || dot < 0 || dot >= kDotsPerSeat) return {};
    const MoveOutcome outcome = applyMove(state.positions, state.lastRoller, dot, roll);
    if (outcome.legal)
        turnAfterChosenMove(state, outcome.captured.any() || outcome.reachedHome, roll);
    return outcome;
}

MoveResult playEvaluatedMove(MatchState& state, const RollEvaluation& evaluation, int dot,
                             int roll) {
    const int seat = state.lastRoller;
    // The check must be this roll's from where the dot stands now.
    const bool current = isValidSeat(seat) && evaluation.roller == seat &&
                         evaluation.movable.movable(dot) &&
                         moveDestination(seat, state.positions[seat][dot], roll) ==
                             evaluation.movable.moves[dot].destination;
    // One result, built where the caller takes it: a copy read back at once stalls the CPU.
    MoveResult move =
        current ? applyCheckedMove(state.positions, seat, dot, evaluation.movable.moves[dot])
                : MoveResult{};
    if (move.legal) turnAfterChosenMove(state, move.captured.any() || move.reachedHome, roll);
    return move;
}

bool pickPassFlag(MatchState& state, int dot, int roll) {
    if (!isValidSeat(state.turn) || dot < 0 || dot >= kDotsPerSeat) return false;
    const MoveCheck move = checkMove(state.positions, state.turn, dot, roll);
    // Where the dot ends, not the plain sum: a six from the entry square goes home too, and
    // keeps the turn as it does on a device-local match.
    if (move.capture.any() || (move.legal && move.destination == kHome)) return false;
    if (state.sixCount >= kSixesBeforePass) {
        state.sixCount = 0;
        return true;
    }
    return roll != kDieFaces;
}

void applyTurnAnnouncement(MatchState& state, int mover, int next) {
    state.lastRoller = mover;
    state.turn = next;
    // When the mover goes again, its sixes and tries carry on.
    if (state.turn != state.lastRoller) {
        state.sixCount = 0;
        state.triesLeft = kTriesFromEmptyYard;
    }
}

void applyTimeOut(MatchState& state) {
    state.lastRoller = state.turn;
    state.turn = nextSeatInPlay(state.inPlay, state.turn);
    state.sixCount = 0;
    // Reset here because a lone seat follows itself, and showTurn would then change nothing.
    state.triesLeft = kTriesFromEmptyYard;
}

}  // namespace rules
