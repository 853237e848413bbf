/*
 * Checks a finished match's dice against the seeds they should follow from. checkRecord() reads
 * the JSON record, turns its roll moves into indexed SeenRolls and hands them to checkDice(),
 * which tests the commitment first and then derives each number again. The first failure ends the
 * check with its reason, which verdictText() puts into words.
 */
#include "protocol/DiceCheck.h"

#include <rapidjson/document.h>

#include <cstdlib>

namespace protocol {
namespace {

// Leaves badRoll at -1, which tells unusable input or a wrong seed from a roll that differs.
DiceVerdict refused(std::string problem) {
    DiceVerdict verdict;
    verdict.problem = std::move(problem);
    return verdict;
}

// The IsObject() test has to come first, since RapidJSON allows HasMember() on objects only.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    return object.IsObject() && object.HasMember(key) ? &object[key] : nullptr;
}

std::string text(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsString() ? value->GetString() : "";
}

// The number of a roll's move text ({"rnd","uno","x","y"}); 0 for any other move, -1 when the
// text is not a move at all.
int rollOf(const std::string& moveText) {
    rapidjson::Document move;
    // The flag ends parsing after the first JSON value, so text following the move is no error.
    move.Parse<rapidjson::kParseStopWhenDoneFlag>(moveText.c_str(), moveText.size());
    if (move.HasParseError() || !move.IsObject()) return -1;
    if (!move.HasMember("x") || !move.HasMember("rnd")) return 0;
    const std::string number = text(move, "rnd");
    // Just one digit from 1 to 6 passes: "7" and "06" give -1, and so does a JSON number, which
    // text() reads as empty.
    if (number.size() != 1 || number[0] < '1' || number[0] > '6') return -1;
    return number[0] - '0';
}

}  // namespace

DiceVerdict checkDice(std::string_view commitment, std::string_view revealedSeed,
                      const std::string& matchId, const std::array<std::string, 4>& deviceSeeds,
                      const std::vector<SeenRoll>& rolls) {
    const std::optional<DiceSeed> seed = seedFromHex(revealedSeed);
    if (!seed) return refused("the revealed seed is not 64 hex characters");
    // Comes before the rolls, because numbers derived from a seed that was not the committed one
    // would prove nothing.
    if (diceCommitment(*seed) != commitment) {
        return refused("the revealed seed does not match the commitment");
    }
    DiceInputs inputs{*seed, matchId, deviceSeeds};
    DiceVerdict verdict;
    verdict.rolls = static_cast<int>(rolls.size());
    for (const SeenRoll& roll : rolls) {
        const int derived = deriveRoll(inputs, roll.index);
        if (derived != roll.number) {
            verdict.badRoll = static_cast<int>(roll.index);
            // Indexes count from 0 but the message counts from 1: index 4 is reported as "roll 5"
            // while badRoll holds 4.
            verdict.problem = "roll " + std::to_string(roll.index + 1) + " was " +
                              std::to_string(roll.number) + ", the seeds give " +
                              std::to_string(derived);
            return verdict;
        }
    }
    // With no rolls to compare, the seed and commitment alone decide.
    verdict.verified = true;
    return verdict;
}

std::string verdictText(const DiceVerdict& verdict) {
    return verdict.verified ? "Dice verified" : "Dice did not match: " + verdict.problem;
}

DiceVerdict checkRecord(std::string_view recordJson) {
    rapidjson::Document record;
    record.Parse(recordJson.data(), recordJson.size());
    if (record.HasParseError() || !record.IsObject()) return refused("the record is not JSON");
    const rapidjson::Value* seeds = member(record, "seeds");
    const rapidjson::Value* moves = member(record, "moves");
    if (!seeds || !seeds->IsArray() || seeds->Size() != 4 || !moves || !moves->IsArray()) {
        return refused("the record lacks its seeds or moves");
    }
    std::array<std::string, 4> deviceSeeds;
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!(*seeds)[i].IsString()) return refused("a device seed is not text");
        deviceSeeds[i] = (*seeds)[i].GetString();
    }
    std::vector<SeenRoll> rolls;
    // The index a roll gets when its move names none; moves that are not rolls leave it unchanged.
    std::uint64_t next = 0;
    for (const rapidjson::Value& move : moves->GetArray()) {
        if (!move.IsObject()) return refused("a move is not an object");
        if (!move.HasMember("ms")) continue;  // a turn that ran out, a player who left
        const int roll = rollOf(text(move, "ms"));
        if (roll < 0) {
            return refused("move " + std::to_string(&move - moves->Begin() + 1) + " is not a move");
        }
        if (roll == 0) continue;
        // A device that was away names the index of each roll it saw.
        if (const rapidjson::Value* index = member(move, "ri")) {
            // An index may jump ahead but not back: after roll 2, next is 3, so 5 is taken and the
            // following roll becomes 6, while another 2 is refused.
            if (!index->IsUint64() || index->GetUint64() < next) {
                return refused("move " + std::to_string(&move - moves->Begin() + 1) +
                               " names a roll out of order");
            }
            next = index->GetUint64();
        }
        rolls.push_back({next++, roll});
    }
    // A missing commit or seed arrives as empty text and is left for checkDice() to judge.
    return checkDice(text(record, "commit"), text(record, "seed"), text(record, "matchId"),
                     deviceSeeds, rolls);
}

}  // namespace protocol
