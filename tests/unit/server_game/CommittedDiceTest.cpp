/*
 * Plays whole matches with committed dice and checks them from a device's side. The server sends a
 * commitment at the start, players may add seeds of their own before the first roll, and the
 * closing push reveals the server's seed. The tests gather the rolls one device saw, then derive
 * each again from the revealed seed, the match id and the device seeds. One test makes the server
 * change a roll on purpose, to show that the check finds it.
 */
#include <gtest/gtest.h>

#include "MatchDriver.h"
#include "protocol/DiceDerivation.h"

namespace server::testing {
namespace {

// The seed goes into the JSON text unescaped, so it must hold no quote or backslash.
std::string seedData(const std::string& roomId, const std::string& seed) {
    return roomData(roomId, R"("seed":")" + seed + "\"");
}

// What one device saw of a match played to its end: every roll's number in order, and the
// end-of-match push.
struct Seen {
    std::vector<int> rolls;
    std::optional<Received> end;
};

// Plays until the end push arrives, a roll cannot be played or 5000 steps have passed; in the last
// two cases the end stays empty, which callers must assert on. Each pass adds every roll the first
// device holds at that moment, so a roll is listed once only if each step begins with an emptied
// list.
Seen playWatching(Harness& h, Table& t) {
    Seen seen;
    for (int step = 0; step < 5000 && !seen.end; ++step) {
        if (!playOneRoll(h, t)) break;
        for (const Received& pt : h.to(t.connections[0], "PT")) {
            // PT events carry moves as well as rolls; only those with an "x" key in their inner
            // text count as a roll here.
            if (pt.text("ms").find("\"x\"") != std::string::npos) {
                seen.rolls.push_back(echoNumber(pt));
            }
        }
        // Looked up after the rolls are gathered, so the roll that ends the match is still in the
        // list.
        seen.end = h.last(t.connections[0], "MATCHEND");
    }
    return seen;
}

// Checks the revealed seed as a device would: against the commitment, then every roll.
int firstRollNotDerived(const Received& end, const std::string& commitment,
                        const std::vector<int>& rolls) {
    const std::optional<protocol::DiceSeed> seed = protocol::seedFromHex(end.text("seed"));
    // Returns -2 when the seed cannot be read or does not fit the commitment, the index of the
    // first roll that differs, or -1 when all agree.
    if (!seed || protocol::diceCommitment(*seed) != commitment) return -2;
    protocol::DiceInputs inputs{*seed, end.text("matchId"), {}};
    const picojson::array& seeds = end.object().at("seeds").get<picojson::array>();
    // Four seeds are read whatever the number of players; a shorter list would throw.
    for (std::size_t i = 0; i < 4; ++i) inputs.deviceSeeds[i] = seeds.at(i).get<std::string>();
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        // The roll's position, counted from 0, is part of the derivation, so a missing or doubled
        // roll in the list shifts those after it.
        if (protocol::deriveRoll(inputs, i) != rolls[i]) return static_cast<int>(i);
    }
    return -1;
}

TEST(CommittedDice, EveryRollFollowsFromTheCommittedSeedAndTheDevicesSeeds) {
    Harness h(testSettings(), Harness::CommittedDice{});
    Table t = startedTable(h, 2);
    const Received commit = h.must(t.connections[1], "COMMIT");
    EXPECT_EQ(commit.text("roomId"), t.roomId);
    EXPECT_EQ(commit.text("commit").size(), 64u);
    h.sendText(t.connections[0], "DSEED", seedData(t.roomId, std::string(64, 'a')));
    EXPECT_FALSE(h.must(t.connections[0], "DSEED").err);
    // The second device sends none: its seed counts as empty.

    const Seen seen = playWatching(h, t);
    ASSERT_TRUE(seen.end.has_value());
    EXPECT_EQ(seen.end->text("commit"), commit.text("commit"));
    EXPECT_EQ(seen.end->text("matchId"), commit.text("matchId"));
    EXPECT_EQ(seen.end->number("rolls"), static_cast<double>(seen.rolls.size()));
    // The board counts seats from 0 and the push from 1, hence the added one.
    EXPECT_EQ(seen.end->number("winner"), rules::winnerOf(t.board) + 1);
    // Two fees of 100 make the pot of 200, of which the winner gets 190.
    EXPECT_EQ(seen.end->number("pot"), 200);
    EXPECT_EQ(seen.end->number("payout"), 190);
    const picojson::array& seeds = seen.end->object().at("seeds").get<picojson::array>();
    ASSERT_EQ(seeds.size(), 4u);
    EXPECT_EQ(seeds[0].get<std::string>(), std::string(64, 'a'));
    EXPECT_EQ(seeds[1].get<std::string>(), "");
    EXPECT_EQ(firstRollNotDerived(*seen.end, commit.text("commit"), seen.rolls), -1);

    // The record kept is what the devices saw, and each player may ask for it.
    ASSERT_EQ(h.store.records.size(), 1u);
    EXPECT_EQ(h.store.records[0].accountIds, t.ids);
    h.sendText(t.connections[1], "GMR", "{}");
    const Received answer = h.must(t.connections[1], "GMR");
    ASSERT_FALSE(answer.err);
    const picojson::array& matches = answer.object().at("matches").get<picojson::array>();
    ASSERT_EQ(matches.size(), 1u);
    const picojson::value& record = matches[0];
    EXPECT_EQ(record.get("matchId").get<std::string>(), commit.text("matchId"));
    EXPECT_EQ(record.get("seed").get<std::string>(), seen.end->text("seed"));
    EXPECT_EQ(record.get("winner").get<double>(), seen.end->number("winner"));
    EXPECT_EQ(record.get("seats").get<picojson::array>().size(), 2u);
    EXPECT_EQ(record.get("seats").get(0).get("name").get<std::string>(), "P0");
    std::vector<int> recorded;
    for (const picojson::value& move : record.get("moves").get<picojson::array>()) {
        picojson::value ms;
        // Each recorded move holds its JSON as a string, so it is parsed a second time before its
        // keys can be read.
        picojson::parse(ms, move.get("ms").to_str());
        if (ms.contains("x")) recorded.push_back(std::stoi(ms.get("rnd").get<std::string>()));
    }
    EXPECT_EQ(recorded, seen.rolls);
}

TEST(CommittedDice, ALyingServerIsCaughtAtTheRollItChanged) {
    GameSettings settings = testSettings();
    // Rolls count from 0, so this is the fourth one. The result 3 also shows that the seed still
    // fits the commitment, since a mismatch there would give -2.
    settings.testLieRoll = 3;
    Harness h(settings, Harness::CommittedDice{});
    Table t = startedTable(h, 2);
    const std::string commitment = h.must(t.connections[0], "COMMIT").text("commit");
    const Seen seen = playWatching(h, t);
    ASSERT_TRUE(seen.end.has_value());
    EXPECT_EQ(firstRollNotDerived(*seen.end, commitment, seen.rolls), 3);
}

TEST(CommittedDice, SeedsAreTakenOnlyFromPlayersBeforeTheFirstRoll) {
    Harness h(testSettings(), Harness::CommittedDice{});
    Table t = startedTable(h, 2);
    const ConnectionId watcher = h.signUp("watcher");
    h.sendText(watcher, "JRB", R"({"isSubscribe":"true","roomId":")" + t.roomId + "\"}");
    h.clear();
    struct Case {
        ConnectionId from;
        std::string seed;
        bool refused;
    };
    // The order of the rows matters: "4567" is refused only because "0123" was taken from the same
    // connection just before.
    const std::vector<Case> cases = {
        {t.connections[0], "ABCD", true},                // not lower-case hex
        {t.connections[0], std::string(65, '1'), true},  // too long
        {t.connections[0], "0123", false},               // taken
        {t.connections[0], "4567", true},                // once only
        {watcher, "89ab", true},                         // no seat in the match
    };
    for (const Case& c : cases) {
        h.sendText(c.from, "DSEED", seedData(t.roomId, c.seed));
        EXPECT_EQ(h.must(c.from, "DSEED").err, c.refused) << c.seed;
        h.clear();
    }
    ASSERT_TRUE(playOneRoll(h, t));
    // This device has sent no seed yet and this one is well formed, so only the roll already
    // played can be the reason for the refusal.
    h.sendText(t.connections[1], "DSEED", seedData(t.roomId, "cdef"));
    EXPECT_TRUE(h.must(t.connections[1], "DSEED").err);
}

}  // namespace
}  // namespace server::testing
