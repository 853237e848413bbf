#include <gmock/gmock.h>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

using ::testing::HasSubstr;

std::string startRequest(const std::string& roomId) {
    return R"({"isUser":"true","roomId":")" + roomId + R"(","sf":"0"})";
}

void expectBalanced(const std::string& databasePath) {
    CoinCensus census = readCensus(databasePath);
    EXPECT_EQ(census.openPots, 0);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);
}

class ServerCallOff : public ServerTest {};

// The attack: throwaway accounts each open a friends' table with one account, start the match
// and leave at once. Every such match is called off: the one who stays hears "CALLOFF" before
// the leave, every fee goes back, and nothing moves to it.
TEST_F(ServerCallOff, ThrowawayTablesThatStartAndLeaveFunnelNoCoins) {
    WireClient& keeper = player("funnel-keeper");
    const std::int64_t kept = readAccount(server.databasePath(), keeper.userId)->coins;
    constexpr int kThrowaways = 10;
    std::vector<std::string> throwawayIds;
    for (int i = 0; i < kThrowaways; ++i) {
        WireClient& throwaway = player("funnel-" + std::to_string(i));
        throwawayIds.push_back(throwaway.userId);
        const std::int64_t before = readAccount(server.databasePath(), throwaway.userId)->coins;
        const std::string roomId = tableForTwo(throwaway, keeper, "500", 30000);
        ASSERT_FALSE(roomId.empty());
        throwaway.request("STARTGAME", startRequest(roomId));
        ASSERT_TRUE(keeper.waitFor("GS"));
        throwaway.request("RU", WireClient::Fields{{"roomId", roomId}});
        auto calledOff = keeper.waitFor("CALLOFF");
        ASSERT_TRUE(calledOff) << server.log();
        EXPECT_EQ(calledOff->number("fee"), 500);
        EXPECT_EQ(calledOff->text("roomId"), roomId);
        ASSERT_TRUE(keeper.waitFor("RU"));
        keeper.request("RU", WireClient::Fields{{"roomId", roomId}});
        ASSERT_TRUE(keeper.waitFor("RU"));
        // Its fee came back too: the throwaway is as rich as before.
        keeper.request("GUI", WireClient::Fields{{"uid", throwaway.userId}});
        auto figures = keeper.waitFor("GUI");
        ASSERT_TRUE(figures);
        EXPECT_EQ(figures->number("coins"), before);
    }
    AccountRow after = *readAccount(server.databasePath(), keeper.userId);
    EXPECT_EQ(after.coins, kept);
    EXPECT_EQ(after.totalWin, 0);
    EXPECT_EQ(after.totalMatch, 0) << "a match called off is not counted as played";
    for (const std::string& id : throwawayIds)
        EXPECT_EQ(readAccount(server.databasePath(), id)->totalWin, 0);
    expectBalanced(server.databasePath());
    keeper.request("GUI", WireClient::Fields{{"uid", keeper.userId}});
    auto shown = keeper.waitFor("GUI");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->number("coins"), kept);
}

// With no seat grace, closing the sessions one by one used to make the first one closed a
// leaver and pay the other. Now every match running at SIGTERM is refunded, however far it got.
TEST(ServerStopRefund, SigtermWithMatchesRunningRefundsEveryOneOfThem) {
    std::string play = kFastPlay;
    play.replace(play.find("\"turn_ms_default\""), 0, "\"seat_grace_ms\": 0, ");
    ServerProcess server(play);
    ASSERT_TRUE(server.start()) << server.log();
    constexpr int kTables = 4;
    std::vector<std::unique_ptr<WireClient>> players;
    std::vector<std::string> ids;
    std::vector<std::int64_t> before;
    for (int i = 0; i < 2 * kTables; ++i) {
        players.push_back(std::make_unique<WireClient>(server.port(), kCipherKey));
        auto answer = players.back()->signUp("stop-" + std::to_string(i), "S", kAccessKey, "1.0");
        ASSERT_TRUE(answer && !answer->err) << server.log();
        ids.push_back(players.back()->userId);
        before.push_back(readAccount(server.databasePath(), ids.back())->coins);
    }
    for (int table = 0; table < kTables; ++table) {
        WireClient& a = *players[2 * table];
        const std::string roomId = tableForTwo(a, *players[2 * table + 1], "100", 300);
        ASSERT_FALSE(roomId.empty()) << server.log();
        a.request("STARTGAME", startRequest(roomId));
    }
    // Every match is under way: a leave would now pay the one who stays.
    for (int table = 0; table < kTables; ++table)
        ASSERT_TRUE(firstTurnsOver(*players[2 * table])) << server.log();
    EXPECT_EQ(readCensus(server.databasePath()).openPots, kTables * 200);

    EXPECT_EQ(server.stop(), 0) << server.log();
    // A push that beat the closing of its connection says why.
    for (auto& p : players) {
        if (p->has("CALLOFF")) {
            EXPECT_EQ(p->waitFor("CALLOFF")->text("why"), "the server stops");
        }
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        AccountRow row = *readAccount(server.databasePath(), ids[i]);
        EXPECT_EQ(row.coins, before[i]) << "player " << i << " has its fee back";
        EXPECT_EQ(row.totalWin, 0) << "player " << i;
        EXPECT_EQ(row.totalLose, 0) << "player " << i;
    }
    expectBalanced(server.databasePath());
    EXPECT_THAT(server.log(), HasSubstr("the server stops during the match"));
    EXPECT_THAT(server.log(), ::testing::Not(HasSubstr("wins")));
}

}  // namespace
}  // namespace server::e2e
