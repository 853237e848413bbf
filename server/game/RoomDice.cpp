// Dice anybody can check: the commitment before the first roll, the devices' own seeds, and the
// seed revealed when the match ends.
#include "server/game/Room.h"
#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "game";

}  // namespace

DiceSource& Room::diceOfMatch() { return core_.dice ? *core_.dice : match_->dice; }

void Room::pushCommitment() {
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["matchId"] = jsonText(match_->potId);
    data["commit"] = jsonText(match_->dice.commitment());
    toAll("COMMIT", picojson::value(data));
}

void Room::takeDeviceSeed(Member& sender, const rapidjson::Value& data) {
    const int seat = sender.seat - 1;
    if (!match_ || seat < 0 || seat >= rules::kSeats || match_->players[seat] != sender.userId) {
        refuse(sender, "DSEED", "not a player of the running match");
        return toOne(sender.connection, "DSEED", emptyObject(), true);
    }
    const std::string seed = textField(data, "seed");
    if (!match_->dice.takeDeviceSeed(sender.seat, seed)) {
        refuse(sender, "DSEED", "seed after the first roll, sent twice or malformed");
        return toOne(sender.connection, "DSEED", emptyObject(), true);
    }
    picojson::object answer;
    answer["seed"] = jsonText(seed);
    toOne(sender.connection, "DSEED", picojson::value(answer));
}

void Room::pushMatchEnd(int winnerSeat, std::int64_t prize, bool computerWon) {
    const Match& match = *match_;
    const MatchDice& dice = match.dice;
    picojson::object data;
    data["roomId"] = jsonText(setup_.id);
    data["matchId"] = jsonText(match.potId);
    data["winner"] = jsonNumber(winnerSeat + 1);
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

}  // namespace server
