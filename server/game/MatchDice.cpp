/*
 * Draws a match's secret seed and commits to it at construction, collects one seed per device,
 * then derives each roll from these inputs and the roll's index. The first roll closes the door on
 * device seeds, since a later one would change what the earlier rolls derive from.
 */
#include "server/game/MatchDice.h"

#include "server/game/Randomness.h"

namespace server {

MatchDice::MatchDice(std::string matchId, std::int64_t lieAt) : lieAt_(lieAt) {
    secureRandomBytes(inputs_.serverSeed.data(), inputs_.serverSeed.size());
    inputs_.matchId = std::move(matchId);
    commitment_ = protocol::diceCommitment(inputs_.serverSeed);
}

std::string MatchDice::revealedSeed() const {
    return protocol::toHex(inputs_.serverSeed.data(), inputs_.serverSeed.size());
}

bool MatchDice::takeDeviceSeed(int seat, const std::string& seed) {
    if (!rolls_.empty() || seat < 1 || seat > 4) return false;
    const auto index = static_cast<std::size_t>(seat - 1);
    if (seedSent_[index] || !protocol::validDeviceSeed(seed)) return false;
    seedSent_[index] = true;
    inputs_.deviceSeeds[index] = seed;
    return true;
}

int MatchDice::roll() {
    const auto index = static_cast<std::int64_t>(rolls_.size());
    int number = protocol::deriveRoll(inputs_, static_cast<std::uint64_t>(index));
    // A derived 3 comes out as 4 and a 6 as 1.
    if (index == lieAt_) number = number % 6 + 1;
    rolls_.push_back(number);
    return number;
}

}  // namespace server
