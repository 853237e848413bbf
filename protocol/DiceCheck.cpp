#include "protocol/DiceCheck.h"

#include <rapidjson/document.h>

#include <cstdlib>

namespace protocol {
namespace {

DiceVerdict refused(std::string problem) {
    DiceVerdict verdict;
    verdict.problem = std::move(problem);
    return verdict;
}

std::string text(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// The number of a roll's move text ({"rnd","uno","x","y"}); 0 for any other move, -1 when the
// text is not a move at all.
int rollOf(const std::string& moveText) {
    rapidjson::Document move;
    move.Parse<rapidjson::kParseStopWhenDoneFlag>(moveText.c_str(), moveText.size());
    if (move.HasParseError() || !move.IsObject()) return -1;
    if (!move.HasMember("x") || !move.HasMember("rnd")) return 0;
    const std::string number = text(move, "rnd");
    if (number.size() != 1 || number[0] < '1' || number[0] > '6') return -1;
    return number[0] - '0';
}

}  // namespace

DiceVerdict checkDice(std::string_view commitment, std::string_view revealedSeed,
                      const std::string& matchId, const std::array<std::string, 4>& deviceSeeds,
                      const std::vector<int>& rolls) {
    const std::optional<DiceSeed> seed = seedFromHex(revealedSeed);
    if (!seed) return refused("the revealed seed is not 64 hex characters");
    if (diceCommitment(*seed) != commitment) {
        return refused("the revealed seed does not match the commitment");
    }
    DiceInputs inputs{*seed, matchId, deviceSeeds};
    DiceVerdict verdict;
    verdict.rolls = static_cast<int>(rolls.size());
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        const int derived = deriveRoll(inputs, i);
        if (derived != rolls[i]) {
            verdict.badRoll = static_cast<int>(i);
            verdict.problem = "roll " + std::to_string(i + 1) + " was " + std::to_string(rolls[i]) +
                              ", the seeds give " + std::to_string(derived);
            return verdict;
        }
    }
    verdict.verified = true;
    return verdict;
}

DiceVerdict checkRecord(std::string_view recordJson) {
    rapidjson::Document record;
    record.Parse(recordJson.data(), recordJson.size());
    if (record.HasParseError() || !record.IsObject()) return refused("the record is not JSON");
    auto seeds = record.FindMember("seeds");
    auto moves = record.FindMember("moves");
    if (seeds == record.MemberEnd() || !seeds->value.IsArray() || seeds->value.Size() != 4 ||
        moves == record.MemberEnd() || !moves->value.IsArray()) {
        return refused("the record lacks its seeds or moves");
    }
    std::array<std::string, 4> deviceSeeds;
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!seeds->value[i].IsString()) return refused("a device seed is not text");
        deviceSeeds[i] = seeds->value[i].GetString();
    }
    std::vector<int> rolls;
    for (const rapidjson::Value& move : moves->value.GetArray()) {
        if (!move.IsObject()) return refused("a move is not an object");
        if (!move.HasMember("ms")) continue;  // a turn that ran out, a player who left
        const int roll = rollOf(text(move, "ms"));
        if (roll < 0) {
            return refused("move " + std::to_string(&move - moves->value.Begin() + 1) +
                           " is not a move");
        }
        if (roll > 0) rolls.push_back(roll);
    }
    return checkDice(text(record, "commit"), text(record, "seed"), text(record, "matchId"),
                     deviceSeeds, rolls);
}

}  // namespace protocol
