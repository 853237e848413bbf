#include <gtest/gtest.h>

#include <string>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

class e2e_gameRematch : public GameTest {};

constexpr long long kFee = 10;  // the first table's

// Two players finish a match, both ask for another, and the same table plays again: both seated
// on a fresh board, each fee taken once more. The server's ledger agrees with the devices on
// who won the first.
TEST_F(e2e_gameRematch, BothAskingAfterTheResultSeatsThemAgainForOneMoreFeeEach) {
    GameProcess& first = game("first");
    GameProcess& second = game("second");
    for (GameProcess* player : {&first, &second})
        ASSERT_TRUE(
            player->start(quickMatch() + "autoplay 1500\n" + recordMatch(*player, "result.txt") +
                          "tap-node resultReply\n"
                          "await-state 0 120\n" +
                          recordMatch(*player, "rematch.txt") + awaitScript(*player, "leave.txt")));
    const std::string firstId = awaitSetting(first, "userID");
    const std::string secondId = awaitSetting(second, "userID");
    ASSERT_FALSE(firstId.empty()) << first.output();
    ASSERT_FALSE(secondId.empty()) << second.output();

    const std::string result = awaitFileWithin(first, "result.txt", 1700s);
    ASSERT_FALSE(result.empty()) << first.output();
    const std::string winner = recordValue(result, "winner");
    ASSERT_TRUE(winner == "0" || winner == "1") << result;
    const std::string& winnerId = recordValue(result, "local") == winner ? firstId : secondId;
    const Lines won = awaitLedgerLines(winnerId, "win", 1);
    EXPECT_EQ(won.count, 1) << result;
    EXPECT_EQ(won.coins, 2 * kFee) << result;

    for (GameProcess* player : {&first, &second}) {
        const std::string rematch = awaitFile(*player, "rematch.txt");
        ASSERT_FALSE(rematch.empty()) << player->output();
        EXPECT_EQ(recordValue(rematch, "computers"), "0") << rematch;
        EXPECT_EQ(recordValue(rematch, "winner"), "-1") << rematch;
        for (const char* seat : {"seat 0", "seat 1"})
            EXPECT_EQ(recordValue(rematch, seat), "in -1 -1 -1 -1") << rematch;
    }
    EXPECT_EQ(sharedPart(readWhole(first.path("rematch.txt"))),
              sharedPart(readWhole(second.path("rematch.txt"))));

    // The rematch's fees are written when its start is.
    for (const std::string& id : {firstId, secondId}) {
        const Lines fees = awaitLedgerLines(id, "fee", 2);
        EXPECT_EQ(fees.count, 2) << id;
        EXPECT_EQ(fees.coins, -2 * kFee) << id;
    }
    for (GameProcess* player : {&first, &second}) handScript(*player, "leave.txt", "");
    for (GameProcess* player : {&first, &second}) expectEnded(*player, 120s);
    // Leaving ends the rematch; no fee is taken twice on the way.
    for (const std::string& id : {firstId, secondId})
        EXPECT_EQ(ledgerLines(id, "fee").count, 2) << id;
}

}  // namespace
