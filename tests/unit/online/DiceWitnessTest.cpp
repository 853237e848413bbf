/*
 * Plays both sides of a dice commitment: HonestServer derives rolls from its seeds, and
 * online::DiceWitness watches them as a device would. A witness is begun with a match id and a
 * commitment, is fed the rolls in order, and judges them once the end data reveals the seeds. Its
 * record is then checked again on its own. The last test is apart from this and covers how many
 * match records a folder keeps, and in what order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "TempFolder.h"
#include "online/DiceWitness.h"
#include "online/MatchRecordFiles.h"

namespace {

constexpr const char* kMatch = "00112233445566778899aabb";

// A server that keeps to its commitment, unless a test tells it otherwise.
struct HonestServer {
    protocol::DiceInputs inputs;
    std::string commit;
    // Index of the next roll to derive. A rejoining witness is given this number so that its later
    // rolls are checked at the right index.
    std::uint64_t drawn = 0;

    // The seed is a fixed pattern (1, 8, 15 and so on), so runs repeat. The commitment is taken
    // once, here: a later change to serverSeed leaves commit as it was, which the case of another
    // revealed seed relies on.
    HonestServer() {
        for (std::size_t i = 0; i < inputs.serverSeed.size(); ++i)
            inputs.serverSeed[i] = static_cast<unsigned char>(7 * i + 1);
        inputs.matchId = kMatch;
        commit = protocol::diceCommitment(inputs.serverSeed);
    }
    // Reads the inputs as they stand at the call, so a device's seed has to be in place before the
    // first roll. The number goes out as a JSON string.
    std::string nextRoll() {
        const int number = protocol::deriveRoll(inputs, drawn++);
        return R"({"rnd":")" + std::to_string(number) + R"(","uno":"0","x":"1","y":"2"})";
    }
    // The "MATCHEND" data.
    std::string end() const {
        std::string seeds;
        // Each seed is quoted even when it is empty, so the list keeps every position. The quotes
        // also make the text non-empty after the first seed, which is what puts the commas in.
        for (const std::string& seed : inputs.deviceSeeds)
            seeds += (seeds.empty() ? "\"" : ",\"") + seed + "\"";
        return std::string(R"({"matchId":")") + kMatch + R"(","winner":2,"pot":200,"payout":190,)" +
               R"("seed":")" + protocol::toHex(inputs.serverSeed.data(), inputs.serverSeed.size()) +
               R"(","seeds":[)" + seeds + "]}";
    }
};

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. Without a
// verdict the caller gets a default one instead of reading an empty optional.
protocol::DiceVerdict reveal(online::DiceWitness& witness, const std::string& data) {
    rapidjson::Document document;
    document.Parse(data.c_str());
    const std::optional<protocol::DiceVerdict> verdict = witness.reveal(document, 9000);
    EXPECT_TRUE(verdict.has_value());
    return verdict.value_or(protocol::DiceVerdict{});
}

TEST(DiceWitness, ChecksEveryRollItSawAndItsRecordChecksOnItsOwn) {
    struct Case {
        const char* what;
        // Runs after the server has made the roll and before the witness sees it, so it can change
        // the told roll or what the server will reveal later.
        std::function<void(HonestServer&, std::string& roll, int index)> lie;
        bool verified;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"honest", [](HonestServer&, std::string&, int) {}, true, ""},
        {"one roll changed",
         [](HonestServer& s, std::string& roll, int index) {
             if (index != 4) return;
             // The next face round, so it always differs from the true roll: 3 is told as 4, and 6
             // as 1. Index 4 is the fifth roll, hence "roll 5" in the problem.
             const int told = protocol::deriveRoll(s.inputs, 4) % 6 + 1;
             roll = R"({"rnd":")" + std::to_string(told) + R"(","uno":"0","x":"1","y":"2"})";
         },
         false, "roll 5 was"},
        {"the device's seed left out",
         [](HonestServer& s, std::string&, int index) {
             // Index 9 is the last roll, so all ten were drawn with the seed in place and only the
             // revealed list lacks it.
             if (index == 9) s.inputs.deviceSeeds[0].clear();
         },
         false, ""},
        {"another seed revealed",
         [](HonestServer& s, std::string&, int index) {
             if (index == 9) s.inputs.serverSeed[0] ^= 1;
         },
         false, "does not match the commitment"},
    };
    for (const Case& c : cases) {
        HonestServer server;
        online::DiceWitness witness;
        const std::string own = witness.begin(kMatch, server.commit, 1000);
        EXPECT_EQ(own.size(), 64u);
        EXPECT_TRUE(protocol::validDeviceSeed(own));
        // Must come before the first nextRoll, or the rolls would be derived without this device's
        // seed.
        server.inputs.deviceSeeds[0] = own;
        witness.seedTaken();
        for (int i = 0; i < 10; ++i) {
            std::string roll = server.nextRoll();
            c.lie(server, roll, i);
            witness.saw(1, roll, 1000 + i);
            // This move has a rnd too but is no dice roll of the server's. Counting it would put
            // the later rolls at the wrong index.
            witness.saw(1, R"({"rnd":"3","rx":"2.012"})", 1000 + i);
        }
        const protocol::DiceVerdict verdict = reveal(witness, server.end());
        EXPECT_EQ(verdict.verified, c.verified) << c.what << ": " << verdict.problem;
        EXPECT_NE(verdict.problem.find(c.problem), std::string::npos) << c.what;
        EXPECT_FALSE(witness.watching());
        // The device's record says the same to anybody who checks it without the game, unless
        // the lie was only about which seeds the server took: the record has the ones revealed.
        if (std::string(c.what) != "the device's seed left out") {
            EXPECT_EQ(protocol::checkRecord(witness.record()).verified, c.verified) << c.what;
        }
    }
}

// A device that was away saw no rolls meanwhile: what it saw before and after still checks, the
// later ones at the index the rejoin named.
TEST(DiceWitness, ARejoinedDeviceChecksWhatItSaw) {
    HonestServer server;
    online::DiceWitness witness;
    server.inputs.deviceSeeds[1] = witness.begin(kMatch, server.commit, 0);
    for (int i = 0; i < 3; ++i) witness.saw(2, server.nextRoll(), i);
    for (int i = 0; i < 4; ++i) server.nextRoll();  // while away
    // Three rolls seen and four missed make drawn 7, so the next three are checked at indexes 7, 8
    // and 9.
    witness.resume(kMatch, server.commit, server.drawn, 50);
    for (int i = 0; i < 3; ++i) witness.saw(2, server.nextRoll(), 60 + i);
    const protocol::DiceVerdict verdict = reveal(witness, server.end());
    EXPECT_TRUE(verdict.verified) << verdict.problem;
    // Three before and three after; the four missed rolls are not counted.
    EXPECT_EQ(verdict.rolls, 6);
    EXPECT_TRUE(protocol::checkRecord(witness.record()).verified);

    // Another match's reveal is not this one's.
    witness.begin(kMatch, server.commit, 0);
    rapidjson::Document other;
    other.Parse(R"({"matchId":"ffffffffffffffffffffffff"})");
    EXPECT_FALSE(witness.reveal(other, 1).has_value());
}

TEST(MatchRecordFiles, KeepTheLastTwentyNewestFirst) {
    quadrazo::test::TempFolder folder;
    for (int i = 0; i < 25; ++i) {
        char id[32];
        // The ids fall as i rises: the first ends in 19 (hexadecimal 25) and the last in 01.
        // Sorting by name would therefore give the wrong order.
        std::snprintf(id, sizeof id, "%024x", 25 - i);  // ids that sort against the order kept
        ASSERT_TRUE(
            online::keepMatchRecord(folder.path(), id, "{\"n\":" + std::to_string(i) + "}"));
    }
    EXPECT_FALSE(online::keepMatchRecord(folder.path(), "../../etc/passwd", "{}"));
    const std::vector<std::string> kept = online::keptMatchRecords(folder.path());
    ASSERT_EQ(kept.size(), online::kKeptMatchRecords);
    EXPECT_EQ(kept.front(), "{\"n\":24}");
    // Of records 0 to 24, the newest twenty are 24 down to 5; the five oldest are gone.
    EXPECT_EQ(kept.back(), "{\"n\":5}");
}

}  // namespace
