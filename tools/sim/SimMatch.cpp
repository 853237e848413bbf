/*
 * Plays one match on the rules alone, turning a generator state into counts of rolls and moves and
 * a winner. The die and the computer's random picks draw from one Lcg48, so adding, dropping or
 * reordering a draw changes the rolls after it. The checks draw nothing, which lets checked and
 * unchecked play share the same sequence.
 */
#include "tools/sim/SimMatch.h"

#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"
#include "tools/sim/Lcg48.h"
#include "tools/sim/MatchChecker.h"

namespace sim {
namespace {

// Each step can be undone modulo 2^64, so different inputs give different outputs.
std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The computer's choice as chooseComputerDot makes it, with the draw taken straight from the
// generator rather than through a RandomBetween.
int computerDot(const rules::SeatDots& dots, const rules::MovableDots& movable, int roll,
                Lcg48& generator) {
    // A negative answer means no rule settled the choice; only then is a number drawn.
    const int chosen = rules::chooseComputerDotByRule(dots, movable, roll);
    if (chosen >= 0) return chosen;
    // Needs count of at least 1, since between(0, -1) would divide by zero; play() handles 0 and 1
    // itself.
    return movable.dots[generator.between(0, movable.count - 1)];
}

// One loop for both ways, so that the unchecked match cannot drift from the checked one.
template <bool kChecked>
SimMatchResult play(const rules::SeatFlags& inPlay, std::uint64_t generatorState, int rollCap) {
    SimMatchResult result;
    MatchChecker checker(result.violations);
    Lcg48 generator(generatorState);

    rules::MatchState state = rules::newMatch(inPlay);
    if constexpr (kChecked) checker.checkBoard(state);
    // Rolls that move nothing count too, so the cap bounds the loop; a capped match keeps winner
    // -1.
    while (result.rolls < rollCap) {
        if constexpr (kChecked) {
            if (!result.violations.empty()) break;
        }
        rules::showTurn(state);
        const int roll = generator.between(1, rules::kDieFaces);  // as rules::rollDie draws
        ++result.rolls;
        const rules::RollEvaluation evaluation = rules::evaluateRoll(state, roll);
        if (evaluation.movable.count == 0) {
            if constexpr (kChecked) checker.checkTurn(state);  // nothing on the board moved
            continue;
        }
        [[maybe_unused]] rules::Positions before;
        // Copied before the move changes state.positions, as checkMove compares the two.
        if constexpr (kChecked) before = state.positions;
        // A lone movable dot costs no draw. dots lists dot numbers while moves is indexed by them:
        // if only dot 2 can move, dots[0] is 2 and its move is moves[2].
        const bool single = evaluation.movable.count == 1;
        const int dot = single ? evaluation.movable.dots[0]
                               : computerDot(state.positions[evaluation.roller], evaluation.movable,
                                             roll, generator);
        if constexpr (kChecked) {
            if (!single && !evaluation.movable.movable(dot))
                checker.fail("computer picked dot %d of seat %d that may not move with %d", dot,
                             evaluation.roller, roll);
        }
        // Built in place: a result copied and read back at once stalls the CPU.
        const rules::MoveResult move =
            single ? rules::applyCheckedMove(state.positions, evaluation.roller, dot,
                                             evaluation.movable.moves[dot])
                   : rules::playEvaluatedMove(state, evaluation, dot, roll);
        ++result.moves;
        if constexpr (kChecked) checker.checkMove(before, state, move, roll);
        if (move.won) {
            result.ended = true;
            result.winner = move.seat;
            break;
        }
    }
    if constexpr (kChecked) {
        checker.checkBoard(state);
        const int winner = rules::winnerOf(state);
        if (winner != result.winner)
            checker.fail("the match ended with winner %d but the board names %d", result.winner,
                         winner);
    }
    return result;
}

}  // namespace

// Mixing the seed before the XOR keeps runs apart: unmixed, seed 1 with index 2 and seed 2 with
// index 1 would both give 3.
std::uint64_t matchGeneratorState(std::uint64_t seed, std::uint64_t index) {
    return splitMix64(splitMix64(seed) ^ index) & Lcg48::kMask;
}

// With checking off, violations stays empty whatever happens.
SimMatchResult playMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState, int rollCap,
                         Checking checking) {
    return checking == Checking::on ? play<true>(inPlay, generatorState, rollCap)
                                    : play<false>(inPlay, generatorState, rollCap);
}

}  // namespace sim
