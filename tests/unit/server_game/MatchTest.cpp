/*
 * Drives whole matches through the service as the players' devices would, from the start request
 * to the prize and the rematch. Each test seats players with the harness, sends text requests,
 * moves the clock by hand and then compares the messages sent out with the accounts in the memory
 * store. Seats count from 0 in the test's own tables but from 1 in the messages, so cturn 1 is the
 * player at index 0. Clearing the outbox before a step matters wherever a test counts messages or
 * expects none, because earlier ones would still be found.
 */
#include <gtest/gtest.h>

#include "MatchDriver.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The start has two stages: the fees are taken and GS goes out at once, while the first PT comes
// only when timeToStartSeconds have passed. The clock stops one millisecond short of that first,
// to pin the moment exactly.
TEST(GameStart, StartGameDebitsTheFeesThenAnnouncesTheFirstTurnAfterTheWait) {
    Harness h;
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, &ids, &roomId);
    const std::int64_t coins = h.store.accounts.at(ids[0]).figures.coins;
    // Sent by the second player, which shows that the start is not reserved for the first seat.
    h.sendText(c[1], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    for (ConnectionId each : c) {
        const std::optional<Received> gs = h.last(each, "GS");
        ASSERT_TRUE(gs.has_value());
        EXPECT_EQ(gs->number("timeToStart"), h.settings.timeToStartSeconds);
        EXPECT_TRUE(h.to(each, "PT").empty());
    }
    EXPECT_FALSE(h.must(c[1], "STARTGAME").err);
    for (const std::string& id : ids) {
        const AccountFigures& f = h.store.accounts.at(id).figures;
        EXPECT_EQ(f.coins, coins - 100);
        EXPECT_EQ(f.totalMatch, 1);
        EXPECT_EQ(f.playerMatch2, 1);
    }
    EXPECT_EQ(h.service->counters().matchesRunning, 1u);
    h.advance(seconds(h.settings.timeToStartSeconds) - milliseconds(1));
    EXPECT_TRUE(h.to(c[0], "PT").empty());
    h.advance(milliseconds(1));
    for (ConnectionId each : c) {
        const std::optional<Received> pt = h.last(each, "PT");
        ASSERT_TRUE(pt.has_value());
        EXPECT_EQ(pt->text("ms"), "");
        // Both numbers name the first seat, as no turn has come before this one, and no time has
        // been used.
        EXPECT_EQ(pt->number("cturn"), 1);
        EXPECT_EQ(pt->number("nturn"), 1);
        EXPECT_EQ(pt->number("rt"), 0);
    }
    // A second start while it runs changes nothing.
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_TRUE(h.must(c[0], "STARTGAME").err);
    // One fee only: a second debit would leave coins - 200.
    EXPECT_EQ(h.store.accounts.at(ids[0]).figures.coins, coins - 100);
}

// One player waits at a table for two. The refusal has to come before any money moves, so besides
// the error there must be no GS and no pot in the store.
TEST(GameStart, ALonePlayerCannotStart) {
    Harness h;
    const std::vector<ConnectionId> c = {h.signUp("device-alone")};
    h.sendText(c[0], "JR", quickMatchData(2));
    const std::string roomId = h.must(c[0], "JR").text("_id");
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    ASSERT_TRUE(h.last(c[0], "STARTGAME").has_value());
    EXPECT_TRUE(h.must(c[0], "STARTGAME").err);
    EXPECT_TRUE(h.to(c[0], "GS").empty());
    EXPECT_EQ(h.store.pots.size(), 0u);
}

// A turn lasts 30 seconds from the last accepted move. The roll comes 10 seconds into the turn, so
// the turn passes at 40 seconds; had the roll not restarted the clock, it would have passed at 30,
// within the 29999 ms that must stay silent.
TEST(TurnClock, AnIdleTurnPassesAndEveryMoveRestartsTheClock) {
    Harness h;
    Table t = startedTable(h, 2);
    h.advance(seconds(10));
    h.dice.next = {3};
    h.sendText(t.connections[0], "SM", moveData(t, 0, rollMove(0), false));
    EXPECT_EQ(h.must(t.connections[1], "PT").number("rt"), 10000) << "time used in the turn";
    // Drops the echo of the roll, which would otherwise count as a PT in the silent stretch below.
    h.clear();
    h.advance(milliseconds(29999));
    EXPECT_TRUE(h.to(t.connections[1], "PT").empty());
    h.advance(milliseconds(1));
    for (ConnectionId each : t.connections) {
        const std::optional<Received> pt = h.last(each, "PT");
        ASSERT_TRUE(pt.has_value());
        EXPECT_EQ(pt->text("ms"), "");
        EXPECT_EQ(pt->number("cturn"), 1);
        EXPECT_EQ(pt->number("nturn"), 2);
    }
    // The roll that was never evaluated is gone; seat 2 moves now and seat 1 may not.
    h.clear();
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"rnd":"3","rx":"2.012"})", false));
    EXPECT_TRUE(h.to(t.connections[0], "PT").empty());
    // The roll of seat 2 restarts the clock in its turn, so the full 30 seconds below are needed
    // before the turn goes back to seat 1.
    h.sendText(t.connections[1], "SM", moveData(t, 1, rollMove(1), false));
    EXPECT_EQ(h.to(t.connections[0], "PT").size(), 1u);
    h.advance(seconds(30));
    EXPECT_EQ(h.must(t.connections[0], "PT").number("nturn"), 1);
}

// Refused moves get no answer of any kind, so the whole outbox must stay empty, not just the
// sender's part. That the state is untouched is shown afterwards, when the proper roll, evaluation
// and pick are still accepted in that order.
TEST(MoveRefusals, NoEchoAndNoChangeForMovesThatBreakTheRules) {
    Harness h;
    Table t = startedTable(h, 2);
    // Another room, where the first player is not a member.
    Harness* hp = &h;
    const ConnectionId stranger = hp->signUp("device-stranger");
    hp->sendText(stranger, "JR", quickMatchData(3));
    const std::string otherRoom = hp->must(stranger, "JR").text("_id");

    // Relies on moveData writing the pair without spaces; if the text were not found, replace
    // would throw.
    auto withRoom = [&](std::string data, const std::string& roomId) {
        const std::string from = "\"roomId\":\"" + t.roomId + "\"";
        data.replace(data.find(from), from.size(), "\"roomId\":\"" + roomId + "\"");
        return data;
    };
    // Swaps the text value of one key. The 4 skips the two quotes around the key, the colon and
    // the quote that opens the value: for sno the value starts 3 + 4 = 7 characters after the
    // match. The key must be present, and its old value must hold no quote, since the next one is
    // taken as its end.
    auto withField = [&](std::string data, const std::string& key, const std::string& value) {
        const std::size_t at = data.find("\"" + key + "\":\"");
        const std::size_t start = at + key.size() + 4;
        data.replace(start, data.find('"', start) - start, value);
        return data;
    };
    struct Case {
        const char* name;
        ConnectionId from;
        std::string data;
    };
    // These are all sent while seat 1 is to move and has not rolled. The middle cases change one
    // field of a roll that would otherwise be accepted, so only that field can be the reason for
    // the refusal.
    const std::vector<Case> cases = {
        {"the seat not to move", t.connections[1], moveData(t, 1, rollMove(1), false)},
        {"another seat number", t.connections[0],
         withField(moveData(t, 0, rollMove(0), false), "sno", "2")},
        {"another user id", t.connections[0],
         withField(moveData(t, 0, rollMove(0), false), "uid", t.ids[1])},
        {"a room it is not in", t.connections[0],
         withRoom(moveData(t, 0, rollMove(0), false), otherRoom)},
        {"a room that does not exist", t.connections[0],
         withRoom(moveData(t, 0, rollMove(0), false), "ffffffffffffffffffffffff")},
        {"an evaluation before the roll", t.connections[0],
         moveData(t, 0, R"({"rnd":"6","rx":"2.012"})", false)},
        {"a pick before the roll", t.connections[0], moveData(t, 0, R"({"TP":"0"})", false)},
        {"a message that is no move", t.connections[0], moveData(t, 0, "hello", false)},
    };
    for (const Case& c : cases) {
        h.clear();
        h.sendText(c.from, "SM", c.data);
        EXPECT_TRUE(h.outbox.events.empty()) << c.name;
    }
    // The board is as it was: seat 1 still rolls first, with the next scripted number.
    h.dice.next = {6};
    h.sendText(t.connections[0], "SM", moveData(t, 0, rollMove(0), false));
    ASSERT_TRUE(h.last(t.connections[1], "PT").has_value());
    EXPECT_EQ(echoNumber(h.must(t.connections[1], "PT")), 6);
    // Six with every dot in the yard: four may move, so the pass flag must be false.
    h.clear();
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"rnd":"5","rx":"2.012"})", false));
    EXPECT_TRUE(h.outbox.events.empty()) << "another number than the server's";
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"rnd":"6","rx":"2.012"})", true));
    EXPECT_TRUE(h.outbox.events.empty()) << "a pass flag against the rules";
    // The same evaluation with the right number and flag is taken after two refusals, so a refused
    // step does not use up the roll.
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"rnd":"6","rx":"2.012"})", false));
    EXPECT_EQ(h.to(t.connections[1], "PT").size(), 1u);
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"TP":"0"})", true));
    EXPECT_EQ(h.to(t.connections[1], "PT").size(), 1u) << "a six keeps the turn";
    h.sendText(t.connections[0], "SM", moveData(t, 0, R"({"TP":"0"})", false));
    EXPECT_EQ(h.to(t.connections[1], "PT").size(), 2u);
}

// Runs once for each table size with a fresh harness, so balances, counters and the list of writes
// belong to a single match.
TEST(WholeMatch, PlayedToTheEndThePrizeGoesToTheRefereedWinner) {
    for (int players = 2; players <= 4; ++players) {
        Harness h;
        Table t = startedTable(h, players);
        // Taken from the first seat but compared with every seat below, which works because all
        // players start with equal coins and pay the same fee.
        const std::int64_t coinsBefore =
            h.store.accounts.at(t.ids[0]).figures.coins;  // after the fee
        const std::int64_t total = h.store.coinsInPlay();
        // The winner is found on the test's own board, which follows the echoed numbers by the
        // same rules, so the figures below also show that the server came to the same result. It
        // is -1 when an echo is missing or no seat finishes within 5000 rolls.
        const int winner = playToTheEnd(h, t);
        ASSERT_GE(winner, 0) << players << " players";
        for (int seat = 0; seat < players; ++seat) {
            const AccountFigures& f = h.store.accounts.at(t.ids[seat]).figures;
            // The table's prize, whatever its size; the house keeps the rest of the pot.
            EXPECT_EQ(f.coins, coinsBefore + (seat == winner ? 190 : 0)) << seat;
            EXPECT_EQ(f.totalWin, seat == winner ? 1 : 0);
            EXPECT_EQ(f.totalLose, seat == winner ? 0 : 1);
            EXPECT_EQ(f.xp, seat == winner ? h.settings.xpWin : h.settings.xpLose);
        }
        EXPECT_EQ(h.store.coinsInPlay(), total) << "coins neither made nor lost";
        EXPECT_EQ(h.service->counters().matchesRunning, 0u);

        h.sendText(t.connections[0], "CRI", roomData(t.roomId));
        EXPECT_EQ(h.must(t.connections[0], "CRI").number("gs"), 0);
        h.sendText(t.connections[1], "GLM", roomData(t.roomId));
        const std::optional<Received> glm = h.last(t.connections[1], "GLM");
        ASSERT_TRUE(glm.has_value());
        // Here ms is an array of moves, not the text that a PT carries.
        const picojson::array& moves = glm->object().at("ms").get<picojson::array>();
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.front().get("cturn").get<double>(), 0);
        h.sendText(t.connections[0], "STOPGAME", roomData(t.roomId));
        EXPECT_TRUE(h.last(t.connections[0], "STOPGAME").has_value());
        // The devices' own report of the result is the same change, not a second one.
        const AccountFigures& f = h.store.accounts.at(t.ids[winner]).figures;
        h.sendText(t.connections[winner], "UUI",
                   R"({"fields":{"coins":)" + std::to_string(f.coins) +
                       R"(,"total_win":1,"xp_points":)" + std::to_string(f.xp) + "}}");
        EXPECT_EQ(h.store.accounts.at(t.ids[winner]).figures.coins, f.coins);
        // Counts the writes themselves, so a second payout would show even if it left the balance
        // alone.
        EXPECT_EQ(std::count(h.store.writes.begin(), h.store.writes.end(), "payOut"), 1);
    }
}

// Two ways out of a running match: a request to leave takes effect at once, while a dropped
// connection keeps its seat until seatGraceMs have passed. The match goes on while two players are
// left and ends when one is.
TEST(Leaving, ALeaverLosesAndTheLastPlayerLeftWinsThePrize) {
    Harness h;
    Table t = startedTable(h, 3);
    passEveryFirstTurn(h, 3);
    const std::int64_t afterFee = h.store.accounts.at(t.ids[0]).figures.coins;
    const std::int64_t total = h.store.coinsInPlay();
    // Seat 1 is to move and leaves: seat 2 gets a fresh turn.
    h.sendText(t.connections[0], "RU", roomData(t.roomId));
    const std::optional<Received> pt = h.last(t.connections[1], "PT");
    ASSERT_TRUE(pt.has_value());
    EXPECT_EQ(pt->text("ms"), "");
    EXPECT_EQ(pt->number("nturn"), 2);
    // The loss is booked when the player leaves, while the other two still play.
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.totalLose, 1);
    // Seat 3's connection drops and does not come back: seat 2 wins the table's prize.
    h.disconnect(t.connections[2]);
    h.advance(std::chrono::milliseconds(h.settings.seatGraceMs));
    // The balance was read from seat 1, but seat 2 paid the same fee and had the same coins.
    EXPECT_EQ(h.store.accounts.at(t.ids[1]).figures.coins, afterFee + 190);
    EXPECT_EQ(h.store.accounts.at(t.ids[1]).figures.totalWin, 1);
    EXPECT_EQ(h.store.accounts.at(t.ids[2]).figures.totalLose, 1);
    EXPECT_EQ(h.store.coinsInPlay(), total);
    EXPECT_EQ(h.service->counters().matchesRunning, 0u);
}

// After a finished match the room stays, but a new start needs a reply from each player. It is
// tried with none, one and two replies, and only the last may succeed.
TEST(Rematch, StartsOnlyWhenEveryPlayerAskedAndPaysAgain) {
    Harness h;
    Table t = startedTable(h, 2);
    ASSERT_GE(playToTheEnd(h, t), 0);
    // Read after the first match, so the check on the second fee holds whether this player won or
    // lost.
    const std::int64_t coins = h.store.accounts.at(t.ids[0]).figures.coins;
    const std::string reply =
        roomData(t.roomId, R"("msg":"true","oper":"Reply","receiverId":"","type":"NORMAL")");
    const std::string start = roomData(t.roomId, R"("isUser":"false","sf":"1")");
    h.sendText(t.connections[0], "STARTGAME", start);
    EXPECT_TRUE(h.must(t.connections[0], "STARTGAME").err);
    h.sendText(t.connections[0], "SENDOPER", reply);
    h.sendText(t.connections[0], "STARTGAME", start);
    EXPECT_TRUE(h.must(t.connections[0], "STARTGAME").err) << "one reply of two";
    h.sendText(t.connections[1], "SENDOPER", reply);
    // Removes the refusals and older messages, so the answer and the GS checked next can only come
    // from this start.
    h.clear();
    h.sendText(t.connections[0], "STARTGAME", start);
    EXPECT_FALSE(h.must(t.connections[0], "STARTGAME").err);
    EXPECT_TRUE(h.last(t.connections[1], "GS").has_value());
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.coins, coins - 100);
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.totalMatch, 2);
}

}  // namespace
}  // namespace server::testing
