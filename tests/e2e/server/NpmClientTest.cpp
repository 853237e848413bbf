#include <gmock/gmock.h>

#include "E2eSupport.h"
#include "NodeProcess.h"

namespace server::e2e {
namespace {

using ::testing::HasSubstr;

std::string npmPlayerScript() { return QUADRAZO_SOURCE_DIR "/tests/e2e/server/npm-player.js"; }

class ServerWithNpmClient : public ServerTest {};

// The npm socket.io-client (default options: polling, then the upgrade) and our client meet at
// one quick match table and play it to the payout; the figures in the file are the ones both
// sides were told.
TEST_F(ServerWithNpmClient, MeetsOurClientAndPlaysToThePayout) {
    NodeProcess npm(npmPlayerScript(), {std::to_string(server.port()), kCipherKey, kAccessKey,
                                        "npm-device", "2", "100"});
    auto joined = npm.lineStartingWith("JOINED ", std::chrono::seconds(60));
    ASSERT_TRUE(joined) << npm.transcript() << server.log();
    const std::string roomId = joined->substr(7);

    WireClient& ours = player("ours-device");
    ours.request("JR", quickMatchRequest(2, 300, "100"));
    auto table = ours.waitFor("JR");
    ASSERT_TRUE(table && !table->err);
    EXPECT_EQ(table->text("_id"), roomId);
    ASSERT_TRUE(ours.waitFor("GS")) << npm.transcript();
    ASSERT_TRUE(npm.lineStartingWith("STARTED", std::chrono::seconds(60))) << npm.transcript();

    ASSERT_TRUE(firstTurnsOver(ours));  // else the leave calls the match off
    ours.request("RU", WireClient::Fields{{"roomId", roomId}});
    auto result = npm.lineStartingWith("RESULT ", std::chrono::seconds(60));
    ASSERT_TRUE(result) << npm.transcript() << server.log();
    EXPECT_EQ(npm.wait(std::chrono::seconds(30)), 0);
    EXPECT_THAT(*result, HasSubstr("\"transport\":\"websocket\""));
    EXPECT_THAT(*result, HasSubstr("\"total_win\":1"));

    CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_EQ(census.accounts + census.kept, census.issued);
    auto mine = readAccount(server.databasePath(), ours.userId);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->totalLose, 1);
    // What the npm player was told it holds is what the file says: all it was ever given (the
    // issue less ours, who paid the 100 fee) less its fee plus the pot of 200.
    const std::int64_t givenToNpm = census.issued - (mine->coins + 100);
    EXPECT_THAT(*result, HasSubstr("\"coins\":" + std::to_string(givenToNpm - 100 + 200)));
}

}  // namespace
}  // namespace server::e2e
