#include <gtest/gtest.h>

#include <string>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

class e2e_gameStart : public GameTest {};

// Two players at a table for three: nobody else comes, so 60 s after the last photo the table
// starts with those present. The empty seat stays empty (computer players fill only a lonely
// table), and each present player pays the fee once.
TEST_F(e2e_gameStart, ATableNotFullStartsWithThosePresentAfterAMinute) {
    GameProcess& first = game("first");
    GameProcess& second = game("second");
    for (GameProcess* player : {&first, &second})
        ASSERT_TRUE(player->start(quickMatch(3) + waitingScreenGone(150) +
                                  recordMatch(*player, "start.txt") +
                                  awaitScript(*player, "leave.txt")));
    for (GameProcess* player : {&first, &second}) {
        const std::string record = awaitFile(*player, "start.txt");
        ASSERT_FALSE(record.empty()) << player->output();
        EXPECT_EQ(recordValue(record, "computers"), "0") << record;
        EXPECT_EQ(recordValue(record, "seat 0"), "in -1 -1 -1 -1") << record;
        EXPECT_EQ(recordValue(record, "seat 1"), "in -1 -1 -1 -1") << record;
        EXPECT_EQ(recordValue(record, "seat 2"), "out -1 -1 -1 -1") << record;
    }
    EXPECT_NE(recordValue(readWhole(first.path("start.txt")), "local"),
              recordValue(readWhole(second.path("start.txt")), "local"));
    for (GameProcess* player : {&first, &second}) {
        const std::string id = player->setting("userID");
        ASSERT_FALSE(id.empty());
        const Lines fees = awaitLedgerLines(id, "fee", 1);
        EXPECT_EQ(fees.count, 1) << id;
        EXPECT_EQ(fees.coins, -10) << id;
    }
    for (GameProcess* player : {&first, &second}) handScript(*player, "leave.txt", "");
    for (GameProcess* player : {&first, &second}) expectEnded(*player, 120s);
}

}  // namespace
