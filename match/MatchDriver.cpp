/*
 * Builds the driver that fits the match and tests seat types, answering false for a seat outside
 * 0..3, such as -1.
 */
#include "match/MatchDriver.h"

#include "match/LocalMatchDriver.h"
#include "match/OnlineMatchDriver.h"

bool MatchSeats::is(int seat, SeatType type) const {
    return seat >= 0 && seat < 4 && types[static_cast<std::size_t>(seat)] == type;
}

// The seats hold references, so the array and seat number behind them must outlive the driver.
std::unique_ptr<MatchDriver> makeMatchDriver(bool online, MatchSeats seats) {
    if (online) return std::make_unique<OnlineMatchDriver>(seats);
    return std::make_unique<LocalMatchDriver>(seats);
}
