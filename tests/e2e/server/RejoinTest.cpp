/*
 * Cuts a player's connection in the middle of a match and checks both endings: the player returns
 * within the grace time and plays on, or the seat is lost and the opponent wins. The two fixtures
 * differ only in the grace they configure. Each test gets a running match from startedPair, closes
 * b's socket, follows the events a hears, and finally uses paidOut to wait for the settled match
 * in the database file.
 */
#include <gmock/gmock.h>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

// Builds top-level members for the configuration, not a complete JSON object, so there are no
// outer braces. The minimum turn of 300 ms leaves room for the 600 ms that startedPair asks for.
std::string playWithGrace(int graceMs) {
    return R"("economy": {"starting_coins": 1000, "rooms": [{"name": "T10", "fee": 10, "prize": 20}]},
  "play": {"time_to_start_seconds": 0, "turn_ms_min": 300, "turn_ms_default": 30000,
           "seat_grace_ms": )" +
           std::to_string(graceMs) + "}";
}

bool announcement(const ServerEvent& e) { return e.text("ms").empty(); }

// Waits (bounded) until the file shows the match paid out to `winnerId`.
AccountRow paidOut(const std::string& database, const std::string& winnerId) {
    // Works only for a winner without earlier wins, since any totalWin above 0 ends the wait at
    // once. After the deadline the row is returned as it stands, and the caller's checks then
    // fail.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readAccount(database, winnerId)->totalWin == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return *readAccount(database, winnerId);
}

// A grace of 60 s spans many turns of 600 ms, so the away seat can miss turns and still be held.
class ServerRejoin : public ServerTest {
  protected:
    ServerRejoin() : ServerTest(playWithGrace(60000)) {}
};

// One second is short enough for the grace to run out while the test waits.
class ServerRejoinLate : public ServerTest {
  protected:
    ServerRejoinLate() : ServerTest(playWithGrace(1000)) {}
};

// Seats `a` and `b` with short turns and starts their match.
std::string startedPair(WireClient& a, WireClient& b) {
    const std::string roomId = tableForTwo(a, b, "10", 600);
    a.request("STARTGAME", WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});
    // These are EXPECT checks because the fatal ASSERT macros can only be used in functions
    // returning void. A failure is recorded, yet the caller carries on.
    EXPECT_TRUE(a.waitFor("PT", announcement));
    EXPECT_TRUE(b.waitFor("PT", announcement));
    return roomId;
}

TEST_F(ServerRejoin, ADroppedSocketComesBackToItsSeatAndTheMatchPaysOnce) {
    WireClient& a = player("rejoin-a");
    // The test owns this connection itself, so that it can close it and later open a second one
    // for the same player.
    auto b = connect();
    ASSERT_TRUE(b->signUp("rejoin-b", "B", kAccessKey, "1.0"));
    const std::string bId = b->userId;
    // Taken before the match starts, so the fee of 10 is still in this balance.
    const std::int64_t bBefore = readAccount(server.databasePath(), bId)->coins;
    const std::string roomId = startedPair(a, *b);
    b->close();

    auto away = a.waitFor("AWAY");
    ASSERT_TRUE(away);
    EXPECT_EQ(away->number("sno"), 2);
    EXPECT_EQ(away->number("away"), 1);
    // The away seat's turn times out on the clock.
    ASSERT_TRUE(a.waitFor(
        "PT", [](const ServerEvent& e) { return e.text("ms").empty() && e.number("cturn") == 2; }));
    // Losing a turn on the clock must not count as leaving: the seat is still held during the
    // grace.
    EXPECT_FALSE(a.has("RU"));

    auto again = connect();
    ASSERT_TRUE(again->signUp("rejoin-b", "B", kAccessKey, "1.0"));
    // Signing up with the same details has to lead to the same account, or there would be no seat
    // to return to.
    EXPECT_EQ(again->userId, bId);
    auto rejoin = again->waitFor("REJOIN");
    ASSERT_TRUE(rejoin);
    EXPECT_EQ(rejoin->text("roomId"), roomId);
    EXPECT_EQ(rejoin->number("sno"), 2);
    EXPECT_EQ(rejoin->number("gs"), 1);
    EXPECT_EQ(rejoin->number("pot"), 20);
    const rapidjson::Value& seats = rejoin->data()["seats"];
    ASSERT_TRUE(seats.IsArray());
    // The list has four places even at a table for two, and seat n sits at index n - 1, so b in
    // seat 2 is seats[1].
    ASSERT_EQ(seats.Size(), 4u);
    EXPECT_EQ(std::string(seats[0]["id"].GetString()), a.userId);
    EXPECT_EQ(std::string(seats[1]["id"].GetString()), bId);
    // Nobody has moved in this match, so all dots of both players still read -1.
    for (rapidjson::SizeType seat = 0; seat < 2; ++seat) {
        for (const auto& dot : seats[seat]["dots"].GetArray()) EXPECT_EQ(dot.GetInt(), -1);
    }
    // The first AWAY had `away` at 1; the filter waits for the one that reports the return.
    auto back = a.waitFor("AWAY", [](const ServerEvent& e) { return e.number("away") == 0; });
    ASSERT_TRUE(back);
    // The new connection plays the seat: its turn announcements reach it.
    ASSERT_TRUE(again->waitFor(
        "PT", [](const ServerEvent& e) { return e.text("ms").empty() && e.number("nturn") == 2; }));
    // A turn that ran out while away was not its first: one that runs out back in the seat is.
    ASSERT_TRUE(firstTurnsOver(*again));

    // Read after the fee was taken, so the leaver's balance must stay exactly here.
    const std::int64_t before = readAccount(server.databasePath(), a.userId)->coins;
    a.request("RU", WireClient::Fields{{"roomId", roomId}});
    ASSERT_TRUE(again->waitFor("RU"));
    const AccountRow winner = paidOut(server.databasePath(), bId);
    EXPECT_EQ(winner.totalWin, 1);
    // The fee of 10 is taken once and the pot of 20 paid once, a net gain of 10; a second payout
    // would show up here.
    EXPECT_EQ(winner.coins, bBefore - 10 + 20);
    EXPECT_EQ(readAccount(server.databasePath(), a.userId)->coins, before);
    const CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
}

TEST_F(ServerRejoinLate, AfterTheGraceTheSeatIsGoneAndTheOtherPlayerWins) {
    WireClient& a = player("late-a");
    auto b = connect();
    ASSERT_TRUE(b->signUp("late-b", "B", kAccessKey, "1.0"));
    const std::string bId = b->userId;
    const std::int64_t aBefore = readAccount(server.databasePath(), a.userId)->coins;
    startedPair(a, *b);
    ASSERT_TRUE(firstTurnsOver(a));  // else the seat gone for good calls the match off
    b->close();
    ASSERT_TRUE(a.waitFor("AWAY"));
    // The id filter makes sure it is b's departure that ends the wait.
    auto left = a.waitFor("RU", [&](const ServerEvent& e) { return e.text("id") == bId; });
    ASSERT_TRUE(left);
    EXPECT_EQ(left->number("sno"), 2);
    const AccountRow winner = paidOut(server.databasePath(), a.userId);
    EXPECT_EQ(winner.coins, aBefore - 10 + 20);
    EXPECT_EQ(readAccount(server.databasePath(), bId)->totalLose, 1);

    auto again = connect();
    ASSERT_TRUE(again->signUp("late-b", "B", kAccessKey, "1.0"));
    again->request("GUI", WireClient::Fields{{"uid", bId}});
    // The answer shows that the server has served the new connection, so the check for REJOIN is
    // not made too early.
    ASSERT_TRUE(again->waitFor("GUI"));
    EXPECT_FALSE(again->has("REJOIN")) << "nothing to come back to";
}

}  // namespace
}  // namespace server::e2e
