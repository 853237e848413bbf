/*
 * Finds the prize by fee among the tiers, else multiplies fee by seats.
 */
#include "server/game/Prize.h"

namespace server {

std::int64_t prizeFor(const std::vector<RoomTier>& rooms, std::int64_t fee, int seats) {
    for (const RoomTier& tier : rooms) {
        if (tier.fee == fee) return tier.prize;
    }
    return fee * seats;
}

}  // namespace server
