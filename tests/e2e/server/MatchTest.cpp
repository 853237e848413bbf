/*
 * Plays two-player matches against a running server and checks both what each client hears and
 * what the database file holds. Every test signs up two players, seats them at one table and,
 * where a match is needed, lets the first player send STARTGAME. After that the order of waits
 * carries the proof: an event has to be seen by a client before the next request is sent or a
 * result is read. The turn length given to seatTwo decides whether the clock plays a part in a
 * test.
 */
#include <gmock/gmock.h>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

class ServerMatch : public ServerTest {
  protected:
    // With 30000 ms the clock stays out of the way of a short test; 600 or 300 ms lets turns run
    // out while the test waits.
    std::string seatTwo(WireClient& a, WireClient& b, const std::string& fee, int turnMs) {
        return tableForTwo(a, b, fee, turnMs);
    }

    // Only sends the request. Callers wait for GS or PT before they rely on the match being under
    // way.
    void start(WireClient& who, const std::string& roomId) {
        who.request("STARTGAME",
                    WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});
    }

    // PT events come in two kinds, told apart by `ms`: empty for a turn announcement, filled in
    // when a move is being passed on.
    static bool announcement(const ServerEvent& e) { return e.text("ms").empty(); }
};

TEST_F(ServerMatch, MessagesAndOperationsAreRelayedPubliclyAndPrivately) {
    WireClient& a = player("msg-a");
    WireClient& b = player("msg-b");
    const std::string roomId = seatTwo(a, b, "10", 30000);

    // An empty receiverId with type NORMAL addresses the whole table, the sender included, which
    // is why the loop below checks both clients.
    a.request("SENDMSG",
              WireClient::Fields{
                  {"msg", "hello"}, {"receiverId", ""}, {"roomId", roomId}, {"type", "NORMAL"}});
    for (WireClient* who : {&a, &b}) {
        auto got = who->waitFor("SENDMSG");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text("msg"), "hello");
        EXPECT_EQ(got->text("type"), "NORMAL");
        EXPECT_EQ(got->text("senderId"), a.userId);
    }
    // The sender gets this confirmation on top of its own copy of the message.
    auto sent = a.waitFor("SENDMSGD");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->text("type"), "NORMAL");

    b.request(
        "SENDMSG",
        WireClient::Fields{
            {"msg", "psst"}, {"receiverId", a.userId}, {"roomId", roomId}, {"type", "PRIVATE"}});
    auto whispered = a.waitFor("SENDMSG");
    ASSERT_TRUE(whispered);
    EXPECT_EQ(whispered->text("type"), "PRIVATE");
    EXPECT_EQ(whispered->text("msg"), "psst");
    auto confirmed = b.waitFor("SENDMSGD");
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->text("type"), "PRIVATE");
    // Waiting for the confirmation first gives a wrong echo time to show up. The loop above
    // already took b's copy of "hello", so a SENDMSG found here could only be the whisper sent
    // back to its author.
    EXPECT_FALSE(b.has("SENDMSG"));

    b.request("SENDOPER", WireClient::Fields{{"msg", "Reply"},
                                             {"oper", "Reply"},
                                             {"receiverId", ""},
                                             {"roomId", roomId},
                                             {"type", "NORMAL"}});
    auto oper = a.waitFor("SENDOPER");
    ASSERT_TRUE(oper);
    EXPECT_EQ(oper->text("msg"), "Reply");
    EXPECT_TRUE(b.waitFor("SENDOPERD"));
}

TEST_F(ServerMatch, TheTurnClockPassesTheTurnWhenNobodyMoves) {
    WireClient& a = player("clock-a");
    WireClient& b = player("clock-b");
    const std::string roomId = seatTwo(a, b, "10", 600);
    start(a, roomId);
    for (WireClient* who : {&a, &b}) {
        auto gs = who->waitFor("GS");
        ASSERT_TRUE(gs);
        EXPECT_EQ(gs->number("timeToStart"), 0);
    }
    // With no delay before the start, seat 1 is announced first. The waits that follow have to
    // stay in this order, since each looks for a later step of the same sequence.
    auto first = b.waitFor("PT", announcement);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number("cturn"), 1);
    // Nobody moves: seat 1 runs out of time, then seat 2.
    auto expired = b.waitFor(
        "PT", [](const ServerEvent& e) { return e.text("ms").empty() && e.number("nturn") == 2; });
    ASSERT_TRUE(expired);
    // On a timeout `cturn` is the seat whose time ran out and `nturn` the one that plays next:
    // first 1 and 2, then 2 and 1 once seat 2 has let its turn pass as well.
    EXPECT_EQ(expired->number("cturn"), 1);
    auto back = b.waitFor(
        "PT", [](const ServerEvent& e) { return e.text("ms").empty() && e.number("cturn") == 2; });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number("nturn"), 1);
}

TEST_F(ServerMatch, AMatchLeftByOnePlayerPaysThePotToTheOtherInTheDatabase) {
    WireClient& a = player("pay-a");
    WireClient& b = player("pay-b");
    const std::string roomId = seatTwo(a, b, "100", 300);
    // Both balances are read after seating but before STARTGAME, because the start takes the fee;
    // read later, they would already be 100 lower.
    const std::int64_t aBefore = readAccount(server.databasePath(), a.userId)->coins;
    const std::int64_t bBefore = readAccount(server.databasePath(), b.userId)->coins;
    start(a, roomId);
    ASSERT_TRUE(a.waitFor("GS"));
    ASSERT_TRUE(b.waitFor("GS"));
    // The fees are committed before anybody hears of the start.
    EXPECT_EQ(readAccount(server.databasePath(), a.userId)->coins, aBefore - 100);
    EXPECT_EQ(readAccount(server.databasePath(), b.userId)->totalMatch, 1);
    // Two fees of 100 lie in the pot until the match is settled.
    EXPECT_EQ(readCensus(server.databasePath()).openPots, 200);

    // A leave before the first turns are over calls the match off instead of paying the pot, so
    // this has to come before RU. The 300 ms turns keep the wait short.
    ASSERT_TRUE(firstTurnsOver(a));
    b.request("RU", WireClient::Fields{{"roomId", roomId}});
    ASSERT_TRUE(a.waitFor("RU"));
    // The payout is the server's own; wait (bounded) until it is in the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A fresh account has no wins, so the first value other than 0 marks the payout. If the
    // deadline passes, the loop simply ends and the checks below fail.
    while (readAccount(server.databasePath(), a.userId)->totalWin == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AccountRow winner = *readAccount(server.databasePath(), a.userId);
    AccountRow leaver = *readAccount(server.databasePath(), b.userId);
    EXPECT_EQ(winner.totalWin, 1);
    // The winner paid 100 and receives the whole pot of 200, a net gain of 100; the leaver gets
    // nothing back.
    EXPECT_EQ(winner.coins, aBefore - 100 + 200);
    EXPECT_EQ(leaver.totalLose, 1);
    EXPECT_EQ(leaver.totalWin, 0);
    EXPECT_EQ(leaver.coins, bBefore - 100);
    CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
    // No coin may appear or vanish: what accounts, open pots and the kept share hold together must
    // equal everything issued.
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);

    a.request("GUI", WireClient::Fields{{"uid", a.userId}});
    auto figures = a.waitFor("GUI");
    ASSERT_TRUE(figures);
    // The figures told to the client must agree with the row just read from the file.
    EXPECT_EQ(figures->number("coins"), winner.coins);
    EXPECT_EQ(figures->number("total_win"), 1);
}

TEST_F(ServerMatch, MovesFromTheWrongSeatAreRefusedWithoutAnEcho) {
    WireClient& a = player("ref-a");
    WireClient& b = player("ref-b");
    const std::string roomId = seatTwo(a, b, "10", 30000);
    start(a, roomId);
    ASSERT_TRUE(a.waitFor("PT", announcement));
    // Both players must have heard the announcement first, so that seat 1's turn is known to be
    // running when seat 2 tries to move.
    ASSERT_TRUE(b.waitFor("PT", announcement));
    // Seat 2 tries to roll while it is seat 1's turn.
    const std::string roll = R"({"rnd":"6","uno":"2","x":"0","y":"0"})";
    // The seat number and uid both belong to b, so the turn is the only thing wrong with this
    // move.
    b.request("SM", WireClient::Fields{{"isNextTurn", "false"},
                                       {"isTimerReset", "false"},
                                       {"ms", roll},
                                       {"pack", "false"},
                                       {"roomId", roomId},
                                       {"sno", "2"},
                                       {"uid", b.userId}});
    // Seat 1 rolls: its echo is the first move anybody hears of.
    a.request("SM", WireClient::Fields{{"isNextTurn", "false"},
                                       {"isTimerReset", "false"},
                                       {"ms", R"({"rnd":"1","uno":"1","x":"0","y":"0"})"},
                                       {"pack", "false"},
                                       {"roomId", roomId},
                                       {"sno", "1"},
                                       {"uid", a.userId}});
    // The filter passes over turn announcements and stops at the first PT that carries a move;
    // `cturn` 1 then shows that it came from seat 1.
    auto echo = b.waitFor("PT", [](const ServerEvent& e) { return !e.text("ms").empty(); });
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->number("cturn"), 1);
    // Only the presence of the field is checked, not the number rolled.
    EXPECT_THAT(echo->text("ms"), ::testing::HasSubstr("\"rnd\""));
}

}  // namespace
}  // namespace server::e2e
