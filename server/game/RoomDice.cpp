// Dice anybody can check: the commitment before the first roll, the devices' own seeds, and the
// seed revealed when the match ends.
#include "server/game/Room.h"
#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "game";

}  // namespace

// Needs a live match unless scripted dice are set, because it dereferences match_. The commitment,
// seeds and roll count below are read from match_->dice whichever source this returns.
DiceSource& Room::diceOfMatch() { return core_.dice ? *core_.dice : match_->dice; }

void Room::pushCommitment() {
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["matchId"] = jsonText(match_->potId);
    data["commit"] = jsonText(match_->dice.commitment());
    toAll("COMMIT", picojson::value(data));
}

void Room::takeDeviceSeed(Member& sender, const rapidjson::Value& data) {
    // Members carry seats from 1, the match arrays count from 0: seat 1 becomes index 0, and seat
    // 0 becomes -1, which the range check refuses.
    const int seat = sender.seat - 1;
    // The order matters: match_ is tested before it is dereferenced, and the range before the
    // index is used.
    if (!match_ || seat < 0 || seat >= rules::kSeats || match_->players[seat] != sender.userId) {
        refuse(sender, "DSEED", "not a player of the running match");
        return toOne(sender.connection, "DSEED", emptyObject(), true);
    }
    const std::string seed = textField(data, "seed");
    // MatchDice is given the seat counted from 1, not the index computed above.
    if (!match_->dice.takeDeviceSeed(sender.seat, seed)) {
        refuse(sender, "DSEED", "seed after the first roll, sent twice or malformed");
        return toOne(sender.connection, "DSEED", emptyObject(), true);
    }
    picojson::object answer;
    answer["seed"] = jsonText(seed);
    toOne(sender.connection, "DSEED", picojson::value(answer));
}

// Needs a live match and must come after its last roll, since it gives the seed away. winnerSeat
// counts from 0 and goes out counted from 1.
void Room::pushMatchEnd(int winnerSeat, std::int64_t prize, bool computerWon) {
    const Match& match = *match_;
    const MatchDice& dice = match.dice;
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["matchId"] = jsonText(match.potId);
    data["winner"] = jsonNumber(winnerSeat + 1);
    // A fee of 100 with 4 players gives a pot of 400; the payout is passed in by the caller and
    // not derived from it.
    data["pot"] = jsonNumber(match.fee * match.playerCount);
    data["payout"] = jsonNumber(prize);
    data["commit"] = jsonText(dice.commitment());
    data["seed"] = jsonText(dice.revealedSeed());
    picojson::array seeds;
    for (const std::string& seed : dice.inputs().deviceSeeds) seeds.push_back(jsonText(seed));
    data["seeds"] = picojson::value(seeds);
    data["rolls"] = jsonNumber(static_cast<std::int64_t>(dice.rolls().size()));
    toAll("MATCHEND", picojson::value(data));
    logDebug(kArea, "room " + setup_.id + ": seed of match " + match.potId + " revealed" +
                        (computerWon ? " (a computer player won)" : ""));
}

// Each move is stamped with the milliseconds since the match's clockStart: a start at 5000 and a
// move at 6250 give 1250. Without a match the move is dropped silently.
void Room::recordMove(int seat, const char* key, std::string value) {
    if (!match_) return;
    picojson::object move;
    move["at"] = jsonNumber((core_.clock.now() - match_->clockStart).count());
    move["sno"] = jsonNumber(seat + 1);
    move[key] = jsonText(std::move(value));
    match_->moves.push_back(picojson::value(move));
}

// Builds the whole record as JSON text while the match is still there, then hands it to the store.
// Needs a live match, like pushMatchEnd.
void Room::keepRecord(int winnerSeat, std::int64_t prize) {
    const Match& match = *match_;
    const MatchDice& dice = match.dice;
    MatchRecord kept;
    kept.matchId = match.potId;
    // Read once, so that the stored field and the JSON text carry the same time.
    kept.finishedAt = core_.clock.unixSeconds();
    picojson::array seats;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        // Seats that were not in at the start are skipped, so the array can be shorter than kSeats
        // and "sno" has to tell the seat.
        if (!match.startedWith[seat]) continue;
        picojson::object entry;
        entry["sno"] = jsonNumber(seat + 1);
        entry["name"] = jsonText(match.names[static_cast<std::size_t>(seat)]);
        entry["computer"] = jsonNumber(match.computers[seat] ? 1 : 0);
        seats.push_back(picojson::value(entry));
    }
    for (const std::string& id : match.entrants) kept.accountIds.push_back(id);
    picojson::array seeds;
    for (const std::string& seed : dice.inputs().deviceSeeds) seeds.push_back(jsonText(seed));
    picojson::object record;
    record["version"] = jsonNumber(1);
    record["matchId"] = jsonText(match.potId);
    record["startedAt"] = jsonNumber(match.startedAt);
    record["finishedAt"] = jsonNumber(kept.finishedAt);
    record["seats"] = picojson::value(seats);
    record["commit"] = jsonText(dice.commitment());
    record["seed"] = jsonText(dice.revealedSeed());
    record["seeds"] = picojson::value(seeds);
    record["moves"] = picojson::value(match.moves);
    record["winner"] = jsonNumber(winnerSeat + 1);
    record["fee"] = jsonNumber(match.fee);
    record["pot"] = jsonNumber(match.fee * match.playerCount);
    record["payout"] = jsonNumber(prize);
    kept.record = picojson::value(record).serialize();
    // The callback holds its own copy of the match id and no pointer to the room, so it stays
    // valid if both are gone when the store answers. A failure is only logged here.
    core_.store.keepMatchRecord(std::move(kept), [matchId = match.potId](StoreStatus status) {
        if (status != StoreStatus::ok)
            logError(kArea, "the record of match " + matchId + " was not kept");
    });
}

}  // namespace server
