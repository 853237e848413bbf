#pragma once

#include <cstdint>
#include <vector>

#include "server/game/GameSettings.h"

namespace server {

// What the winner of a match with entry fee `fee` is paid: the prize of the table with that
// fee, as the rooms announce it ("winCoin"); for a fee no table has (the normal match fee), the
// fees of the `seats` still staked (players who got their fee back are not). The house keeps
// what the pot holds beyond it and adds what the pot lacks (computer players pay no fee).
std::int64_t prizeFor(const std::vector<RoomTier>& rooms, std::int64_t fee, int seats);

}  // namespace server
