/*
 * Checks that a finished match's record can be proven against its dice seeds, and that tampering
 * is reported with its place and reason. RecordParts holds the pieces of an honest record, a
 * case's edit spoils one of them, recordOf writes the JSON and protocol::checkRecord judges it.
 * The commitment is worked out before the edit, so a changed seed no longer fits it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "protocol/DiceCheck.h"

namespace {

constexpr const char* kMatch = "0123456789abcdef01234567";

protocol::DiceSeed counting() {
    protocol::DiceSeed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(i);
    return seed;
}

// The backslashes stay in the text, because the roll is JSON inside the JSON string "ms".
std::string rollText(int number) {
    return R"({\"rnd\":\")" + std::to_string(number) +
           R"(\",\"uno\":\"0\",\"x\":\"1.000000\",\"y\":\"2.000000\"})";
}

// A record of six honest rolls with the evaluations and a time-out between them; `edit` may
// change one part before it is written out.
struct RecordParts {
    std::string commit = protocol::diceCommitment(counting());
    std::string seed = protocol::toHex(counting().data(), counting().size());
    std::string seeds = R"(["a1b2","","c3d4e5",""])";
    std::vector<int> rolls;
    std::string extraMove;
};

std::string recordOf(const RecordParts& parts) {
    std::string moves;
    for (int number : parts.rolls) {
        if (!moves.empty()) moves += ",";
        // One roll adds three moves: the roll itself, its evaluation with "rx", and a time-out of
        // the other seat.
        moves += R"({"at":5,"sno":1,"ms":")" + rollText(number) + R"("},)";
        moves += R"({"at":6,"sno":1,"ms":"{\"rnd\":\")" + std::to_string(number) +
                 R"(\",\"rx\":\"2.012\"}"},{"at":9,"sno":2,"event":"timeout"})";
    }
    // The leading comma needs at least one roll before it, or the array would not parse.
    if (!parts.extraMove.empty()) moves += "," + parts.extraMove;
    return std::string(R"({"version":1,"matchId":")") + kMatch + R"(","commit":")" + parts.commit +
           R"(","seed":")" + parts.seed + R"(","seeds":)" + parts.seeds + R"(,"moves":[)" + moves +
           R"(],"winner":1})";
}

TEST(DiceCheck, AnHonestRecordIsVerifiedAndEveryLieIsNamed) {
    // These numbers hold only for the counting seed, kMatch and the default device seeds together;
    // a change to one of them needs new rolls here.
    const std::vector<int> honest = {1, 6, 1, 1, 2, 3};  // the derivation's own vector
    struct Case {
        const char* what;
        std::function<void(RecordParts&)> edit;
        bool verified;
        int badRoll;
        const char* problem;
    };
    // badRoll counts from 0 and the message from 1: changing rolls[3] gives badRoll 3 and "roll
    // 4". It stays -1 where the fault lies in the record and not in a roll.
    const std::vector<Case> cases = {
        {"honest", [](RecordParts&) {}, true, -1, ""},
        {"one roll changed", [](RecordParts& p) { p.rolls[3] = 5; }, false, 3,
         "roll 4 was 5, the seeds give 1"},
        {"another seed than committed", [](RecordParts& p) { p.seed[0] = '1'; }, false, -1,
         "does not match the commitment"},
        {"a device seed changed", [](RecordParts& p) { p.seeds = R"(["a1b3","","c3d4e5",""])"; },
         false, 0, "roll 1"},
        {"seed cut short", [](RecordParts& p) { p.seed.pop_back(); }, false, -1,
         "not 64 hex characters"},
        {"three device seeds", [](RecordParts& p) { p.seeds = R"(["","",""])"; }, false, -1,
         "lacks its seeds"},
        {"a move that is no move", [](RecordParts& p) { p.extraMove = R"({"ms":"nonsense"})"; },
         false, -1, "is not a move"},
    };
    for (const Case& c : cases) {
        RecordParts parts;
        parts.rolls = honest;
        c.edit(parts);
        const protocol::DiceVerdict verdict = protocol::checkRecord(recordOf(parts));
        EXPECT_EQ(verdict.verified, c.verified) << c.what << ": " << verdict.problem;
        EXPECT_EQ(verdict.badRoll, c.badRoll) << c.what;
        // A search, so a case needs to give only the telling part of the message.
        EXPECT_NE(verdict.problem.find(c.problem), std::string::npos)
            << c.what << ": " << verdict.problem;
    }
    RecordParts parts;
    parts.rolls = honest;
    // The record holds 18 moves, but only the six rolls count; evaluations carry "rnd" too and are
    // left out.
    EXPECT_EQ(protocol::checkRecord(recordOf(parts)).rolls, 6);
    EXPECT_FALSE(protocol::checkRecord("{not json").verified);
}

}  // namespace
