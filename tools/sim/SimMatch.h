#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/MatchState.h"

namespace sim {

inline constexpr int kDefaultRollCap = 20000;

// Checked: every move is compared with what the rules allow (the tests' way). Unchecked: the
// same match, the same results, only played (the speed measure).
enum class Checking { on, off };

struct SimMatchResult {
    bool ended = false;  // a seat brought all four dots home within the cap
    int winner = -1;
    long moves = 0;  // dot moves made
    long rolls = 0;
    std::vector<std::string> violations;  // broken rules, one line each
};

// One computer-versus-computer match on the rules alone, every seat in play played by the
// computer.
SimMatchResult playMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState,
                         int rollCap = kDefaultRollCap, Checking checking = Checking::on);

// The generator state of match number index of a run seeded with seed; independent of the
// thread that plays it.
std::uint64_t matchGeneratorState(std::uint64_t seed, std::uint64_t index);

}  // namespace sim
