/*
 * Follows the dice of a match from the server's commitment to its revealed seed. begin() or
 * resume() sets the match, saw() collects the moves and numbers those that are rolls, and reveal()
 * passes the rolls to protocol::checkDice and builds the JSON record. A non-empty matchId_ marks a
 * match as being followed: without it saw() ignores moves and reveal() returns nullopt.
 */
#include "online/DiceWitness.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "online/JsonMember.h"

namespace online {
namespace {

// The number of a roll's move text ({"rnd","uno","x","y"}), 0 for any other move.
int rollNumber(const std::string& moveText) {
    rapidjson::Document move;
    move.Parse(moveText.c_str(), moveText.size());
    // A roll needs an "x" member and a one-character text "rnd": "4" gives 4, while "12" or the
    // JSON number 4 gives 0.
    if (move.HasParseError() || !move.IsObject() || !hasMember(move, "x")) return 0;
    const std::string number = stringMember(move, "rnd");
    if (number.size() != 1 || number[0] < '1' || number[0] > '6') return 0;
    return number[0] - '0';
}

// picojson holds numbers as doubles, which are exact for whole numbers up to 2^53, well above the
// times written here.
picojson::value whole(std::int64_t n) { return picojson::value(static_cast<double>(n)); }

std::int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string DiceWitness::begin(const std::string& matchId, const std::string& commit,
                               std::int64_t nowMs) {
    *this = DiceWitness{};
    // The reset has also dropped the seats and the previous record, so seated() must follow
    // begin() and record() must be read before it.
    matchId_ = matchId;
    commit_ = commit;
    startedMs_ = nowMs;
    startedAt_ = unixSeconds();
    unsigned char bytes[32];
    // The system's random source (getrandom here, the browser's crypto in the browser build).
    std::random_device source;
    // Each draw gives a whole unsigned int, of which the low eight bits are kept.
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source());
    ownSeed_ = protocol::toHex(bytes, sizeof bytes);
    return ownSeed_;
}

void DiceWitness::resume(const std::string& matchId, const std::string& commit,
                         std::uint64_t rollsDrawn, std::int64_t nowMs) {
    if (matchId.empty()) return;
    // A match already revealed also starts afresh here, as reveal() emptied matchId_. The fresh
    // state holds no own seed, and its move times count from the rejoin.
    if (matchId != matchId_ || commit != commit_) {
        *this = DiceWitness{};
        matchId_ = matchId;
        commit_ = commit;
        startedMs_ = nowMs;
        startedAt_ = unixSeconds();
    }
    // With rolls 0 to 2 seen, nextRoll_ is 3; if the server has drawn 5, two were missed and the
    // next roll seen must carry index 5. An earlier unfilled gap stays marked even when the counts
    // agree.
    if (rollsDrawn != nextRoll_) indexNext_ = true;
    nextRoll_ = rollsDrawn;
}

void DiceWitness::note(int seat, const char* key, picojson::value value, std::int64_t nowMs) {
    picojson::object move;
    // Milliseconds since the start, so nowMs must come from the same clock in all calls for one
    // match.
    move["at"] = whole(nowMs - startedMs_);
    move["sno"] = whole(seat);
    move[key] = std::move(value);
    moves_.push_back(picojson::value(move));
}

void DiceWitness::saw(int seat, const std::string& moveText, std::int64_t nowMs) {
    if (!watching() || moveText.empty()) return;
    note(seat, "ms", picojson::value(moveText), nowMs);
    const int number = rollNumber(moveText);
    if (number == 0) return;
    // note() has just appended this roll, so back() is its entry and is changed in place. One
    // index after a gap is enough, because the rolls that follow count on from it.
    if (indexNext_) {
        moves_.back().get<picojson::object>()["ri"] = whole(static_cast<std::int64_t>(nextRoll_));
        indexNext_ = false;
    }
    rolls_.push_back({nextRoll_++, number});
}

std::optional<protocol::DiceVerdict> DiceWitness::reveal(const rapidjson::Value& data,
                                                         std::int64_t nowMs) {
    if (!watching() || stringMember(data, "matchId") != matchId_) return std::nullopt;
    std::array<std::string, 4> seeds;
    picojson::array seedList;
    const rapidjson::Value* sent = findMember(data, "seeds");
    // The list keeps four places whatever was sent: a missing or non-text seed becomes an empty
    // text, so the others keep their positions.
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (sent && sent->IsArray() && i < sent->Size() && (*sent)[i].IsString())
            seeds[i] = (*sent)[i].GetString();
        seedList.push_back(picojson::value(seeds[i]));
    }
    const std::string seed = stringMember(data, "seed");
    protocol::DiceVerdict verdict = protocol::checkDice(commit_, seed, matchId_, seeds, rolls_);
    // The server must have taken this device's own seed as it was sent.
    if (verdict.verified && seedTaken_ &&
        std::find(seeds.begin(), seeds.end(), ownSeed_) == seeds.end()) {
        verdict.verified = false;
        verdict.problem = "the server left out this device's seed";
    }
    picojson::object record;
    record["version"] = whole(1);
    record["matchId"] = picojson::value(matchId_);
    record["startedAt"] = whole(startedAt_);
    record["finishedAt"] = whole(unixSeconds());
    picojson::array seats;
    for (const Seat& seat : seats_) {
        picojson::object entry;
        entry["sno"] = whole(seat.seatNo);
        entry["name"] = picojson::value(seat.name);
        entry["computer"] = whole(seat.computer ? 1 : 0);
        seats.push_back(picojson::value(entry));
    }
    record["seats"] = picojson::value(seats);
    record["commit"] = picojson::value(commit_);
    record["seed"] = picojson::value(seed);
    record["seeds"] = picojson::value(seedList);
    record["ownSeed"] = picojson::value(ownSeed_);
    record["moves"] = picojson::value(moves_);
    record["finishedMs"] = whole(nowMs - startedMs_);
    // Values the server did not send as integers are left out of the record instead of being
    // written as 0.
    for (const char* key : {"winner", "pot", "payout"}) {
        if (auto value = intMember(data, key)) record[key] = whole(*value);
    }
    record["verified"] = picojson::value(verdict.verified);
    record["problem"] = picojson::value(verdict.problem);
    record_ = picojson::value(record).serialize();
    // Ends the watch, so a repeated reveal returns nullopt. The record stays readable, but
    // matchId() is now empty: a caller that needs the id must copy it beforehand.
    matchId_.clear();
    return verdict;
}

}  // namespace online
