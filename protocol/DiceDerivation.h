#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// The server's secret seed of one match, fixed before its first roll.
using DiceSeed = std::array<unsigned char, 32>;

// Everything a roll of a match is derived from. The server, the game and the verifier all
// derive the same numbers from it, so any of them can check the others.
struct DiceInputs {
    DiceSeed serverSeed{};
    std::string matchId;
    // Seats 1..4: each device's own seed (0..64 lower-case hex), empty where none was sent.
    std::array<std::string, 4> deviceSeeds{};
};

// Roll `index` (0 for the match's first) as a number 1..6: HMAC-SHA256 keyed with the server's
// seed over "quadrazo-dice-1|M|d1|d2|d3|d4|i|j"; the first digest byte below 252 gives
// byte % 6 + 1, and j counts up from 0 while no byte qualifies.
int deriveRoll(const DiceInputs& inputs, std::uint64_t index);

// The commitment sent before the first roll: lower-case hex SHA-256 of the seed.
std::string diceCommitment(const DiceSeed& seed);

// A device seed as the server takes it: at most 64 lower-case hex characters.
bool validDeviceSeed(std::string_view seed);

std::string toHex(const unsigned char* bytes, std::size_t size);
// 64 hex characters (either case) as a seed; nullopt for anything else.
std::optional<DiceSeed> seedFromHex(std::string_view hex);

}  // namespace protocol
