#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

class e2e_game : public GameTest {};

const std::string kQuickMatch = quickMatch();

TEST_F(e2e_game, TwoPlayersMeetAtAPublicTableAndPlayItToOneResultOnBothDevices) {
    GameProcess& first = game("first");
    GameProcess& second = game("second");
    for (GameProcess* player : {&first, &second})
        ASSERT_TRUE(player->start(kQuickMatch + "autoplay 1500\n" +
                                  recordMatch(*player, "result.txt") +
                                  awaitScript(*player, "leave.txt")));
    leaveOnceAllRecorded({&first, &second}, "result.txt", 1700s);
    expectEnded(first, 120s);
    expectEnded(second, 120s);
    const std::string one = readWhole(first.path("result.txt"));
    const std::string two = readWhole(second.path("result.txt"));
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(sharedPart(one), sharedPart(two));
    EXPECT_NE(one.find("seat 0 in"), std::string::npos) << one;
    EXPECT_NE(one.find("seat 1 in"), std::string::npos) << one;
    EXPECT_NE(one.find("bot 0"), std::string::npos) << one;
    // The winner has all four dots home.
    const bool firstWon = one.find("seat 0 in 58 58 58 58") != std::string::npos;
    const bool secondWon = one.find("seat 1 in 58 58 58 58") != std::string::npos;
    EXPECT_NE(firstWon, secondWon) << one;
    EXPECT_NE(one.find(firstWon ? "winner 0" : "winner 1"), std::string::npos) << one;
    EXPECT_NE(one.find("Win The Match..!"), std::string::npos) << one;
}

TEST_F(e2e_game, ALonelyPublicTableIsFilledWithComputerPlayersAfterTenSeconds) {
    GameProcess& alone = game("alone");
    ASSERT_TRUE(alone.start(kQuickMatch +
                            // The waiting screen goes when the computer match starts.
                            waitingScreenGone() + "record-match " + alone.path("result.txt") +
                            "\n"));
    expectEnded(alone, 200s);
    const std::string record = readWhole(alone.path("result.txt"));
    EXPECT_NE(record.find("bot 1"), std::string::npos) << record;
    EXPECT_NE(record.find("seat 1 in"), std::string::npos) << record;
}

TEST_F(e2e_game, AFriendJoinsAPrivateRoomByItsCodeAndTheCreatorStartsIt) {
    GameProcess& creator = game("creator");
    ASSERT_TRUE(creator.start(signUp("PlayAsFB") +
                              "tap-node create\n"
                              "tap-node room0\n"
                              "await-scene 5 60\n"
                              "await-visible roomCode 60\n"
                              "await-visible waitingPlay 120\n"
                              "tap-node waitingPlay\n"
                              "await-hidden waitingName0 120\n" +
                              recordMatch(creator, "result.txt") +
                              awaitScript(creator, "leave.txt")));
    // The code reaches the friend outside the game, as a shared text would.
    const std::string code = awaitSetting(creator, "codeShare");
    ASSERT_GE(code.size(), 6u) << creator.output();
    EXPECT_EQ(code.substr(0, 2), "00");

    GameProcess& friendOf = game("friend");
    ASSERT_TRUE(friendOf.start(signUp("PlayAsFB") +
                               "tap-node enter\n"
                               "tap-node roomCode\n"
                               "type " +
                               code +
                               "\n"
                               "tap-node codePlay\n"
                               "await-scene 5 120\n" +
                               waitingScreenGone() + recordMatch(friendOf, "result.txt") +
                               awaitScript(friendOf, "leave.txt")));
    leaveOnceAllRecorded({&creator, &friendOf}, "result.txt", 400s);
    expectEnded(creator, 120s);
    expectEnded(friendOf, 120s);
    const std::string one = readWhole(creator.path("result.txt"));
    const std::string two = readWhole(friendOf.path("result.txt"));
    EXPECT_NE(one.find("local 0"), std::string::npos) << one;
    EXPECT_NE(two.find("local 1"), std::string::npos) << two;
    for (const std::string* record : {&one, &two}) {
        EXPECT_NE(record->find("seat 0 in"), std::string::npos) << *record;
        EXPECT_NE(record->find("seat 1 in"), std::string::npos) << *record;
        EXPECT_NE(record->find("bot 0"), std::string::npos) << *record;
    }
}

class e2e_gameTables : public e2e_game, public ::testing::WithParamInterface<int> {};

TEST_P(e2e_gameTables, EveryPlayerOfALargerTableIsSeatedAndTheMatchStarts) {
    const int players = GetParam();
    const std::string script = signUp("PlayAsGuest") + "tap-node playerCount" +
                               std::to_string(players) +
                               "\n"
                               "tap-node lobbyPlay\n"
                               "tap-node room0\n"
                               "await-scene 5 120\n" +
                               waitingScreenGone();
    std::vector<GameProcess*> table;
    for (int i = 0; i < players; ++i) {
        GameProcess& player = game("player" + std::to_string(i));
        ASSERT_TRUE(player.start(script + recordMatch(player, "result.txt") +
                                 awaitScript(player, "leave.txt")));
        table.push_back(&player);
    }
    leaveOnceAllRecorded(table, "result.txt", 400s);
    std::set<std::string> localSeats;
    for (GameProcess* player : table) {
        expectEnded(*player, 120s);
        const std::string record = readWhole(player->path("result.txt"));
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_NE(
                record.find("seat " + std::to_string(seat) + (seat < players ? " in" : " out")),
                std::string::npos)
                << record;
        EXPECT_NE(record.find("bot 0"), std::string::npos) << record;
        const std::size_t local = record.find("local ");
        if (local != std::string::npos) localSeats.insert(record.substr(local, 7));
    }
    EXPECT_EQ(localSeats.size(), static_cast<std::size_t>(players));
}

INSTANTIATE_TEST_SUITE_P(Sizes, e2e_gameTables, ::testing::Values(3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "players"; });

const std::string kRunningMatch = runningMatch();

TEST_F(e2e_game, APlayerLeavingMidMatchMakesTheOtherTheWinnerAtOnce) {
    GameProcess& leaver = game("leaver");
    GameProcess& stayer = game("stayer");
    // The leaver's script ends once the match runs: its connection goes with the process.
    ASSERT_TRUE(leaver.start(kRunningMatch));
    ASSERT_TRUE(stayer.start(kRunningMatch +
                             "await-state 4 120\n"
                             "record-match " +
                             stayer.path("result.txt") + "\n"));
    expectEnded(leaver, 300s);
    expectEnded(stayer, 300s);
    const std::string record = readWhole(stayer.path("result.txt"));
    std::istringstream lines(record);
    std::string line, local, winner;
    while (std::getline(lines, line)) {
        if (line.rfind("local ", 0) == 0) local = line.substr(6);
        if (line.rfind("winner ", 0) == 0) winner = line.substr(7);
    }
    EXPECT_FALSE(local.empty()) << record;
    EXPECT_EQ(winner, local) << record;
}

// A match that loses its server first tries to come back; the start menu then tells the player
// why the match ended, whether the player gave up waiting or the seat's grace ran out.
TEST_F(e2e_game, TheServerStoppingMidMatchTakesThePlayersToTheStartMenuWithTheNotice) {
    const std::string startMenuWithTheNotice =
        "await-scene 1 120\n"
        "advance 1\n"
        "expect-state 10\n"
        "expect-label issueMessage server connection issue.\n"
        "tap-node IssueOk\n"
        "expect-state 3\n";
    GameProcess& givesUp = game("givesUp");
    GameProcess& waits = game("waits");
    ASSERT_TRUE(givesUp.start(kRunningMatch + recordMatch(givesUp, "running.txt") +
                              "await-visible reconnectGiveUp 120\n"
                              "tap-node reconnectGiveUp\n" +
                              startMenuWithTheNotice));
    ASSERT_TRUE(waits.start(kRunningMatch + recordMatch(waits, "running.txt") +
                            "await-visible reconnecting 120\n" + startMenuWithTheNotice));
    for (GameProcess* player : {&givesUp, &waits})
        ASSERT_FALSE(awaitFile(*player, "running.txt").empty()) << player->output();
    EXPECT_EQ(server.stop(), 0) << server.log();
    expectEnded(givesUp, 200s);
    expectEnded(waits, 200s);
}

TEST_F(e2e_game, ASignInElsewhereSendsTheFirstDeviceToTheStartMenuWithTheNotice) {
    GameProcess& first = game("first", "shared");
    ASSERT_TRUE(
        first.start(signUp("PlayAsGuest") +
                    "await-scene 1 120\n"
                    "advance 1\n"
                    "expect-state 11\n"
                    "expect-label loginAlertMessage your account is login into another device.\n"));
    ASSERT_FALSE(awaitSetting(first, "userID").empty()) << first.output();
    GameProcess& second = game("second", "shared");
    ASSERT_TRUE(second.start(signUp("PlayAsGuest", false)));
    expectEnded(second, 200s);
    expectEnded(first, 200s);
}

}  // namespace
