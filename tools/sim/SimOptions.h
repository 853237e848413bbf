#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/MatchState.h"
#include "tools/sim/SimMatch.h"

namespace sim {

struct SimOptions {
    int players = 0;
    long matches = 0;
    std::uint64_t seed = 0;
    int threads = 1;
    rules::SeatFlags seats{};  // seats in play
    Checking checking = Checking::on;
};

inline constexpr const char* kUsage =
    "usage: quadrazo-sim --players N --matches M --seed S [--threads T] [--seats A,B,...] "
    "[--check on|off]";

// The seats a local setup plays with n players when nobody changes a colour: 0 .. n-1.
rules::SeatFlags defaultSeats(int players);

// Empty when the arguments are not a valid run.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args);

}  // namespace sim
