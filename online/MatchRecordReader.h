#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace online {

// A kept match record (docs/protocol.md, "Match records") as the match list and the replay read
// it. Seats and moves use board seats 0..3.
struct MatchRecord {
    struct Seat {
        int seat = 0;
        std::string name;
        bool computer = false;
    };
    struct Move {
        std::int64_t atMs = 0;
        int seat = 0;
        std::string moveText;  // the "ms" text, empty for an event
        std::string event;     // "timeout", "left", or empty for a move
    };

    std::string matchId;
    std::int64_t finishedAt = 0;  // unix seconds; 0 when the record does not say
    std::vector<Seat> seats;      // in seat order
    std::vector<Move> moves;
    int winner = -1;
    std::int64_t pot = 0;
    std::int64_t payout = 0;
    std::string text;  // the record as kept, for the dice check
};

// Reads a record's text. A record without its seats (an older device record) takes the seats
// that made moves, unnamed.
engine::Result<MatchRecord> readMatchRecord(std::string_view text);

// The records of a "GMR" answer's array as JSON texts, as a device keeps them; anything that is
// not an object is left out.
std::vector<std::string> matchRecordTexts(const rapidjson::Value& matches);

// "3 Jan 2027 14:05" in local time, for the list.
std::string recordDate(std::int64_t unixSeconds);

}  // namespace online
