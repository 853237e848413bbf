#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/DiceDerivation.h"
#include "server/game/GameClock.h"

namespace server {

// The dice of one match that anybody can check afterwards: a secret seed drawn before the first
// roll, its commitment told to every seat, each device's own seed taken until the first roll,
// and every roll derived from all of them (protocol/DiceDerivation.h).
class MatchDice : public DiceSource {
  public:
    MatchDice() = default;
    // `lieAt`: a test hook only; the roll of that index comes out as another number than the
    // derived one, so that the checks downstream can be seen to catch it. -1: never.
    MatchDice(std::string matchId, std::int64_t lieAt);

    const std::string& commitment() const { return commitment_; }
    const protocol::DiceInputs& inputs() const { return inputs_; }
    std::string revealedSeed() const;
    // Seat 1..4's own seed; refused (false) once the first roll is drawn, for a seed already
    // sent, and for anything but 0..64 lower-case hex.
    bool takeDeviceSeed(int seat, const std::string& seed);
    // The numbers drawn so far, in order: roll i is rolls()[i].
    const std::vector<int>& rolls() const { return rolls_; }

    int roll() override;

  private:
    protocol::DiceInputs inputs_;
    std::string commitment_;
    std::int64_t lieAt_ = -1;
    std::array<bool, 4> seedSent_{};
    std::vector<int> rolls_;
};

}  // namespace server
