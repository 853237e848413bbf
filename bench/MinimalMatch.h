#pragma once

#include <cstdint>

#include "rules/MatchState.h"

namespace bench {

struct MinimalResult {
    int winner = -1;
    long moves = 0;
    long rolls = 0;
};

// The reference the rules' speed is measured against: the same match as sim::playMatch
// unchecked (the same rules, the same draws, the same result), written as plainly as the
// rules read, with nothing prepared in advance and nothing kept but the board.
MinimalResult playMinimalMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState,
                               int rollCap);

}  // namespace bench
