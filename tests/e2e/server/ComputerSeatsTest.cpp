#include <gmock/gmock.h>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

// A lonely table fills at once and its computer players do not dawdle: the attack below goes
// through several matches against them.
class ServerComputerSeats : public ServerTest {
  protected:
    ServerComputerSeats()
        : ServerTest(kFastPlay.substr(0, kFastPlay.rfind('}')) +
                     R"(, "computer_fill_seconds": 1, "computer_think_ms": 0})") {}

    long long coinsOf(WireClient& who) {
        who.request("GUI", WireClient::Fields{{"uid", who.userId}});
        auto info = who.waitFor("GUI");
        EXPECT_TRUE(info && !info->err);
        return info ? info->number("coins") : -1;
    }
};

// What minted coins before: alone at a public table, the player asks for computer players,
// claims their match's fee and then a win of the whole table through "UUI", and does it again.
// The computer players are now the server's, seated and played by its referee: the claims move
// nothing, and a player who walks out of that match loses like anybody else.
TEST_F(ServerComputerSeats, ClaimingComputerMatchWinsOverAndOverMintsNoCoin) {
    WireClient& attacker = player("attacker");
    const long long start = coinsOf(attacker);  // the starting coins and the day's bonus
    ASSERT_GE(start, kStartingCoins);
    long long coins = start;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        attacker.request("JR", quickMatchRequest(2, 30000, "100"));
        auto table = attacker.waitFor("JR");
        ASSERT_TRUE(table && !table->err);
        const std::string roomId = table->text("_id");
        attacker.request("CRP", R"({"roomId":")" + roomId + R"(","property":{"m":"9"}})");
        attacker.request("UUI", R"({"fields":{"coins":)" + std::to_string(coins - 100) +
                                    R"(,"total_match":)" + std::to_string(round + 1) +
                                    R"(,"player_match_2":)" + std::to_string(round + 1) + "}}");
        ASSERT_TRUE(attacker.waitFor("UUI"));

        // The server's own computer player takes the free seat, and its match starts.
        auto computer =
            attacker.waitFor("NU", [](const ServerEvent& e) { return e.number("bot") == 1; });
        ASSERT_TRUE(computer);
        EXPECT_EQ(computer->number("sno"), 2);
        EXPECT_FALSE(computer->text("pic").empty());
        ASSERT_TRUE(attacker.waitFor("GS"));
        ASSERT_TRUE(attacker.waitFor("PT"));

        // The win of the whole table, claimed as the devices used to.
        attacker.request("UUI", R"({"fields":{"coins":)" + std::to_string(coins + 200) +
                                    R"(,"total_win":)" + std::to_string(round + 1) +
                                    R"(,"xp_points":)" + std::to_string(10 * (round + 1)) +
                                    R"(,"level":1}})");
        ASSERT_TRUE(attacker.waitFor("UUI"));
        attacker.request("RU", R"({"roomId":")" + roomId + R"("})");
        ASSERT_TRUE(attacker.waitFor("RU"));

        const long long now = coinsOf(attacker);
        EXPECT_LE(now, coins) << "no round brings coins";
        coins = now;
    }
    const std::optional<AccountRow> row = readAccount(server.databasePath(), attacker.userId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->coins, coins);
    EXPECT_LE(row->coins, start);
    EXPECT_EQ(row->totalWin, 0);

    const CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);
    EXPECT_EQ(census.issued, start) << "only the starting coins and the bonus ever came in";
}

}  // namespace
}  // namespace server::e2e
