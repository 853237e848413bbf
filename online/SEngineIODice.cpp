// Dice anybody can check: the device sends its own seed when the server's commitment arrives,
// notes every roll the server echoes, and checks them all when the seed is revealed.
#include <SDL_log.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "online/JsonMember.h"
#include "online/MatchRecordFiles.h"
#include "online/RequestData.h"
#include "online/SEngineIO.h"
#include "online/SlotCall.h"

namespace {

// The steady clock does not jump when the device's time is changed. Its values can be compared
// with one another but are not a date.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The room's seats as the match record names them: names only, never addresses.
std::vector<online::DiceWitness::Seat> seatsOf(const SEngineIO::Seats& list) {
    // Users with a seat number outside 1 to 4 are left out and the rest sorted: seats 3, 0, 1
    // become 1, 3. A user with a computer picture is marked as a computer player.
    std::vector<online::DiceWitness::Seat> seats;
    for (const SEngineIO::userInfo& user : list)
        if (user.seatNo >= 1 && user.seatNo <= 4)
            seats.push_back({user.seatNo, user.userName, !user.computerPicture.empty()});
    std::sort(seats.begin(), seats.end(),
              [](const auto& a, const auto& b) { return a.seatNo < b.seatNo; });
    return seats;
}

}  // namespace

void SEngineIO::diceCommitEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    // Without a usable commitment no seed is sent and the running witness is left alone.
    if (err != 0 || !data || !data->IsObject()) return;
    const std::string matchId = online::stringMember(*data, "matchId");
    const std::string commit = online::stringMember(*data, "commit");
    if (matchId.empty() || commit.empty()) return;
    // The device's seed leaves only in answer to a commitment, so the server has fixed its own
    // seed before it sees this one.
    const std::string seed = dice_.begin(matchId, commit, nowMs());
    dice_.seated(seatsOf(seatList_));
    // Drops the last match's verdict, so the listener and diceVerdict() both show an empty text
    // until the reveal.
    diceVerdict_.clear();
    online::callSlot(onDiceChecked, 0, diceVerdict_);
    picojson::object request;
    request["roomId"] = picojson::value(room_.roomId);
    request["seed"] = picojson::value(seed);
    emit("DSEED", online::serializeRequest(request));
}

void SEngineIO::deviceSeedEventCall(int err, const Document&) {
    if (err == 0) dice_.seedTaken();
}

void SEngineIO::witnessMove(const rapidjson::Value& data) {
    if (!data.IsObject()) return;
    dice_.saw(online::intMember(data, "cturn").value_or(0), online::stringMember(data, "ms"),
              nowMs());
}

void SEngineIO::witnessRejoin(const rapidjson::Value& data) {
    // Clamped before the cast, because a negative count would turn into a huge unsigned one: -1
    // and a missing count both become 0, while 12 stays 12.
    const auto rolls = online::intMember(data, "rolls");
    dice_.resume(online::stringMember(data, "matchId"), online::stringMember(data, "commit"),
                 static_cast<std::uint64_t>(std::max(0, rolls.value_or(0))), nowMs());
    // Reads seatList_, so the rejoin's seats must be in place before this method is called.
    dice_.seated(seatsOf(seatList_));
}

void SEngineIO::revealDice(const rapidjson::Value& data) {
    const std::optional<protocol::DiceVerdict> verdict = dice_.reveal(data, nowMs());
    // With no verdict, nothing is stored, written or announced.
    if (!verdict) return;
    diceVerdict_ = protocol::verdictText(*verdict);
    SDL_Log("match %s: %s", online::stringMember(data, "matchId").c_str(), diceVerdict_.c_str());
    const std::string folder = engine::Director::instance().files().writablePath();
    // A record that cannot be written is only logged; the player still gets the verdict below.
    if (!online::keepMatchRecord(folder, online::stringMember(data, "matchId"), dice_.record()))
        SDL_Log("the record of this match could not be kept in %s", folder.c_str());
    online::callSlot(onDiceChecked, 0, diceVerdict_);
}

void SEngineIO::matchEndEventCall(int err, const Document& document) {
    const auto* data = online::findMember(document, "data");
    // The reveal arrives with the end of the match; after an error answer the verdict stays as it
    // was.
    if (err == 0 && data && data->IsObject()) revealDice(*data);
}
