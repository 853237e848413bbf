#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "rules/RandomBetween.h"
#include "server/game/Referee.h"

namespace server {

// A computer player that takes a free seat of a lonely public table: what the devices show of
// it, drawn as the game has always drawn its filled-in players.
struct ComputerSeat {
    std::string name;
    std::string picture;  // a picture of the game's content, "botProfile3.png" say
    int level = 0;
};

// `count` computer players: a woman's name with probability 1/2, else a man's; a picture of
// the matching set ("botProfile5..11" or "profile4..6" for a woman, "botProfile1..4" or
// "profile1..3" for a man, the two kinds equally likely), never one an earlier seat has; a
// level from 2 to 10.
std::vector<ComputerSeat> drawComputerSeats(int count, const rules::RandomBetween& random);

// The server's own uniform draw, for the computer players.
rules::RandomBetween secureRandomBetween();

// What the computer seat to move sends next as its move message, chosen by the shared
// computer player, and how long a person would take before sending it: the devices' die and
// walk must have ended first. `lastNumber` is the number whose dot walk the devices may still
// be showing (0 when none).
struct ComputerStep {
    std::string message;
    std::chrono::milliseconds pause{0};
};
ComputerStep nextComputerStep(const Referee& referee, int lastNumber,
                              std::chrono::milliseconds think, const rules::RandomBetween& random);

}  // namespace server
