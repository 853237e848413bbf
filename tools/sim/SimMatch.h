#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/MatchState.h"

namespace sim {

inline constexpr int kDefaultRollCap = 20000;

struct SimMatchResult {
    bool ended = false;  // a seat brought all four dots home within the cap
    int winner = -1;
    long moves = 0;  // dot moves made
    long rolls = 0;
    std::vector<std::string> violations;  // broken rules, one line each
};

// One computer-versus-computer match on the rules alone, every seat in play played by the
// computer, checking after every move that each dot stands where the rules allow.
SimMatchResult playMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState,
                         int rollCap = kDefaultRollCap);

// The generator state of match number index of a run seeded with seed; independent of the
// thread that plays it.
std::uint64_t matchGeneratorState(std::uint64_t seed, std::uint64_t index);

}  // namespace sim
