#pragma once

#include <picojson.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/DiceCheck.h"

namespace online {

// What this device saw of a match's dice: the server's commitment, its own seed, every roll
// the server echoed. When the server reveals its seed, it checks them all and writes the
// device's own record of the match (docs/protocol.md, "Match records").
class DiceWitness {
  public:
    // A match's commitment arrived: the device's own seed for it (64 hex, from the system's
    // random source), to be sent before the first roll.
    std::string begin(const std::string& matchId, const std::string& commit, std::int64_t nowMs);
    // Who sits where (seat numbers 1..4), for the record's seats; names only, never addresses.
    struct Seat {
        int seatNo = 0;
        std::string name;
        bool computer = false;
    };
    void seated(std::vector<Seat> seats) { seats_ = std::move(seats); }
    // Back in the match after a lost connection: what was seen of the same match stays, and
    // the server's next roll is roll `rollsDrawn`.
    void resume(const std::string& matchId, const std::string& commit, std::uint64_t rollsDrawn,
                std::int64_t nowMs);
    // The server answered that it took this device's seed: it must then be among the revealed.
    void seedTaken() { seedTaken_ = true; }
    // A "PT" echo's move text from `seat` (1..4).
    void saw(int seat, const std::string& moveText, std::int64_t nowMs);
    // "MATCHEND" (or "CALLOFF") data: the revealed seed checked against all that was seen;
    // nullopt when it is not the match being watched.
    std::optional<protocol::DiceVerdict> reveal(const rapidjson::Value& data, std::int64_t nowMs);

    bool watching() const { return !matchId_.empty(); }
    const std::string& matchId() const { return matchId_; }
    // The record of the last match revealed, as JSON text.
    const std::string& record() const { return record_; }

  private:
    void note(int seat, const char* key, picojson::value value, std::int64_t nowMs);

    std::string matchId_;
    std::string commit_;
    std::string ownSeed_;
    bool seedTaken_ = false;
    std::uint64_t nextRoll_ = 0;
    bool indexNext_ = false;  // the next roll seen comes after a gap: its index goes in the record
    std::vector<protocol::SeenRoll> rolls_;
    picojson::array moves_;
    std::int64_t startedMs_ = 0;
    std::int64_t startedAt_ = 0;  // unix seconds
    std::vector<Seat> seats_;
    std::string record_;
};

}  // namespace online
