#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/DiceDerivation.h"

namespace protocol {

// What checking a match's dice found.
struct DiceVerdict {
    bool verified = false;
    std::string problem;  // in plain words when not verified
    int badRoll = -1;     // the first roll that does not follow from the seeds, or -1
    int rolls = 0;        // rolls checked
};

// One roll as somebody saw it: its index in the match and its number.
struct SeenRoll {
    std::uint64_t index = 0;
    int number = 0;
};

// The revealed seed against the commitment, then every roll seen against what the seeds derive.
DiceVerdict checkDice(std::string_view commitment, std::string_view revealedSeed,
                      const std::string& matchId, const std::array<std::string, 4>& deviceSeeds,
                      const std::vector<SeenRoll>& rolls);

// What the result screen says of it: "Dice verified", or "Dice did not match: " and why.
std::string verdictText(const DiceVerdict& verdict);

// A whole match record (docs/protocol.md, "Match records") as its JSON text.
DiceVerdict checkRecord(std::string_view recordJson);

}  // namespace protocol
