#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rules/MatchState.h"

namespace sim {

// Checks a simulated match against what the rules allow and writes one line per broken rule
// into the given list (at most a few per match, so a broken rule cannot flood the output).
class MatchChecker {
  public:
    static constexpr std::size_t kMaxViolations = 8;

    explicit MatchChecker(std::vector<std::string>& violations) : violations_(violations) {}

    // After a move: every step of its walk, its capture, then the whole board.
    void checkMove(const rules::MatchState& state, const rules::MoveOutcome& move, int roll);
    // Every dot stands where its seat may stand, seats not in play stay in the yard.
    void checkBoard(const rules::MatchState& state);
    // The seat to move is in play and its tries are in range.
    void checkTurn(const rules::MatchState& state);

    void fail(const char* format, int a, int b = 0, int c = 0);

  private:
    std::vector<std::string>& violations_;
};

}  // namespace sim
