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

    // After a move, against the board before it: walked again one step at a time, it ends
    // where the move says over squares its seat may use; the capture is the one the landing
    // calls for; no other dot changed. With checkBoard on the first board this keeps every
    // dot of every later board where its seat may stand.
    void checkMove(const rules::Positions& before, const rules::MatchState& state,
                   const rules::MoveResult& move, int roll);
    // Every dot stands where its seat may stand, seats not in play stay in the yard.
    void checkBoard(const rules::MatchState& state);
    // The seat to move is in play and its tries are in range.
    void checkTurn(const rules::MatchState& state);

    void fail(const char* format, int a, int b = 0, int c = 0);

  private:
    void checkWalk(const rules::MoveResult& move, int roll);
    void checkCapture(const rules::Positions& before, const rules::MoveResult& move);
    void checkOthersStayed(const rules::Positions& before, const rules::Positions& after,
                           const rules::MoveResult& move);

    std::vector<std::string>& violations_;
};

}  // namespace sim
