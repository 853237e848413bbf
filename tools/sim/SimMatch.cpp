#include "tools/sim/SimMatch.h"

#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"
#include "tools/sim/Lcg48.h"
#include "tools/sim/MatchChecker.h"

namespace sim {
namespace {

std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t matchGeneratorState(std::uint64_t seed, std::uint64_t index) {
    return splitMix64(splitMix64(seed) ^ index) & Lcg48::kMask;
}

SimMatchResult playMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState,
                         int rollCap) {
    SimMatchResult result;
    MatchChecker checker(result.violations);
    Lcg48 generator(generatorState);
    const rules::RandomBetween random = [&generator](int lo, int hi) {
        return generator.between(lo, hi);
    };

    rules::MatchState state = rules::newMatch(inPlay);
    checker.checkBoard(state);
    while (result.rolls < rollCap && result.violations.empty()) {
        rules::showTurn(state);
        const int roll = rules::rollDie(random);
        ++result.rolls;
        const rules::RollEvaluation evaluation = rules::evaluateRoll(state, roll);
        if (evaluation.movable.count == 0) {
            checker.checkTurn(state);  // nothing on the board moved
            continue;
        }
        rules::MoveOutcome move;
        if (evaluation.movable.count == 1) {
            move = rules::applyMove(state.positions, evaluation.roller, evaluation.movable.dots[0],
                                    roll);
        } else {
            const int dot = rules::chooseComputerDot(state.positions[evaluation.roller],
                                                     evaluation.movable, roll, random);
            if (dot < 0 || dot >= rules::kDotsPerSeat || !evaluation.movable.movable(dot))
                checker.fail("computer picked dot %d of seat %d that may not move with %d", dot,
                             evaluation.roller, roll);
            move = rules::playChosenMove(state, dot, roll);
        }
        ++result.moves;
        checker.checkMove(state, move, roll);
        if (move.won) {
            result.ended = true;
            result.winner = move.seat;
            if (rules::winnerOf(state) != move.seat)
                checker.fail("seat %d won but the board names %d", move.seat,
                             rules::winnerOf(state));
            break;
        }
        if (rules::winnerOf(state) != -1)
            checker.fail("seat %d has every dot home without winning", rules::winnerOf(state));
    }
    return result;
}

}  // namespace sim
