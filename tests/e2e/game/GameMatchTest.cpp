/*
 * Plays real matches with headless games against a real server started for each test, then
 * compares what the devices wrote down with each other and, in the computer match, with the
 * server's database. A test joins script pieces into one string, starts a process on it and from
 * then on follows it through its files and stored settings. Where records of several players are
 * compared, each player writes its record first and then waits for a leave file, so that nobody's
 * departure shows in another's record. Those records are read once the processes have ended.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameE2e.h"
#include "LedgerFile.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

class e2e_game : public GameTest {};

// Built once before main runs, when globals of other source files may not be set up yet, so
// quickMatch must not read a global that needs such a setup itself.
const std::string kQuickMatch = quickMatch();

TEST_F(e2e_game, TwoPlayersMeetAtAPublicTableAndPlayItToOneResultOnBothDevices) {
    GameProcess& first = game("first");
    GameProcess& second = game("second");
    // A true result from start means only that the fork worked; a binary that could not be
    // executed shows later, as exit code 127.
    for (GameProcess* player : {&first, &second})
        ASSERT_TRUE(player->start(kQuickMatch + "autoplay 1500\n" +
                                  recordMatch(*player, "result.txt") +
                                  awaitScript(*player, "leave.txt")));
    // The limit has to cover a whole match, since result.txt comes only after autoplay; the tests
    // that record right at the start of a match get by with 400 s.
    leaveOnceAllRecorded({&first, &second}, "result.txt", 1700s);
    expectEnded(first, 120s);
    expectEnded(second, 120s);
    const std::string one = readWhole(first.path("result.txt"));
    const std::string two = readWhole(second.path("result.txt"));
    ASSERT_FALSE(one.empty());
    // The own seat and the payment differ by device and are left out here. Once the rest is equal,
    // what the first record shows below holds for the second as well.
    EXPECT_EQ(sharedPart(one), sharedPart(two));
    EXPECT_NE(one.find("seat 0 in"), std::string::npos) << one;
    EXPECT_NE(one.find("seat 1 in"), std::string::npos) << one;
    EXPECT_NE(one.find("computers 0"), std::string::npos) << one;
    // The winner has all four dots home.
    const bool firstWon = one.find("seat 0 in 58 58 58 58") != std::string::npos;
    const bool secondWon = one.find("seat 1 in 58 58 58 58") != std::string::npos;
    // Exactly one of the two flags must be set: this fails when nobody has four dots on 58 and
    // also when both seats do. The winner line must then name that same seat.
    EXPECT_NE(firstWon, secondWon) << one;
    EXPECT_NE(one.find(firstWon ? "winner 0" : "winner 1"), std::string::npos) << one;
    EXPECT_NE(one.find("Win The Match..!"), std::string::npos) << one;
}

// Alone at a public table, the player gets the server's computer player after the wait and
// plays a whole match against it; the server's referee decides it and its ledger pays it.
class e2e_gameComputer : public GameTest {
  protected:
    // The text is a bare JSON member without braces, because it joins the other members of the
    // "play" object. It has to pass through the base constructor, where the server is built from
    // it.
    e2e_gameComputer() : GameTest(R"("computer_think_ms": 300)") {}
};

TEST_F(e2e_gameComputer, ALonelyPublicTableIsPlayedToTheEndAgainstTheServersComputerPlayer) {
    GameProcess& alone = game("alone");
    // No other device's record could be disturbed by an early exit, so this script records and
    // ends without waiting for a leave file.
    ASSERT_TRUE(alone.start(kQuickMatch +
                            "autoplay 1500\n"
                            "record-match " +
                            alone.path("result.txt") + "\nrun 2\n"));
    const std::string id = awaitSetting(alone, "userID");
    ASSERT_FALSE(id.empty()) << alone.output();
    expectEnded(alone, 1700s);
    const std::string record = readWhole(alone.path("result.txt"));
    EXPECT_EQ(recordValue(record, "computers"), "1") << record;
    // The person holds seat 0 and the computer seat 1, so below a winner of "0" means that the
    // person won and "1" that the computer did.
    EXPECT_EQ(recordValue(record, "local"), "0") << record;
    EXPECT_NE(record.find("seat 1 in"), std::string::npos) << record;
    const std::string winner = recordValue(record, "winner");
    // An undecided match records -1 and a missing line gives an empty string; neither fits the
    // seat lookup or the two branches below, so the test has to stop here.
    ASSERT_TRUE(winner == "0" || winner == "1") << record;
    EXPECT_NE(record.find("seat " + winner + " in 58 58 58 58"), std::string::npos) << record;

    // The first table: fee 10, prize 20. The person paid its fee alone, so a win takes the
    // 10 of the pot and 10 of the house; a loss leaves the fee to the house.
    EXPECT_EQ(ledgerLines(id, "fee").coins, -10);
    // After a win this waits for the line to reach the ledger. After a loss it asks for at least 0
    // lines, which is met at once, so that branch does not sit out the time limit.
    const Lines won = awaitLedgerLines(id, "win", winner == "0" ? 1 : 0);
    if (winner == "0") {
        EXPECT_EQ(won.coins, 10) << record;
        EXPECT_EQ(awaitLedgerLines(id, "house-prize", 1).coins, 10) << record;
        // The device shows one sum where the ledger has two lines: 10 from "win" and 10 from
        // "house-prize" make 20.
        EXPECT_EQ(recordValue(record, "paid"), "Win Coin: 20") << record;
    } else {
        EXPECT_EQ(won.count, 0) << record;
        EXPECT_EQ(ledgerLines(id, "house-prize").count, 0) << record;
    }
    const std::optional<server::e2e::AccountRow> row =
        server::e2e::readAccount(server.databasePath(), id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->totalWin, winner == "0" ? 1 : 0);
    EXPECT_EQ(row->totalLose, winner == "0" ? 0 : 1);
    // With the match settled no pot may be open, and the coins in accounts and those kept must add
    // up to all that were issued; a fee or prize booked on one side only would break the sum.
    const server::e2e::CoinCensus census = server::e2e::readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);
}

TEST_F(e2e_game, AFriendJoinsAPrivateRoomByItsCodeAndTheCreatorStartsIt) {
    GameProcess& creator = game("creator");
    // The creator cannot use waitingScreenGone, because it has to tap waitingPlay itself before
    // the match starts. Its 120 s for that button must cover the friend's whole sign-up and
    // joining.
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
    // The leading zeros belong to the code, so it has to stay text: as a number, 001234 would turn
    // into 1234.
    EXPECT_EQ(code.substr(0, 2), "00");

    GameProcess& friendOf = game("friend");
    // The script contains the code, so it can be built only after the creator has opened the room.
    // That order also fixes the seats checked below: creator 0, friend 1.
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
        EXPECT_NE(record->find("computers 0"), std::string::npos) << *record;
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
        // These pointers outlast later additions: the fixture holds each process by unique_ptr, so
        // growing its list does not move the processes.
        table.push_back(&player);
    }
    leaveOnceAllRecorded(table, "result.txt", 400s);
    std::set<std::string> localSeats;
    for (GameProcess* player : table) {
        expectEnded(*player, 120s);
        const std::string record = readWhole(player->path("result.txt"));
        // All four seats are checked, also the unused ones: with three players, seats 0 to 2 must
        // read "in" and seat 3 "out".
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_NE(
                record.find("seat " + std::to_string(seat) + (seat < players ? " in" : " out")),
                std::string::npos)
                << record;
        EXPECT_NE(record.find("computers 0"), std::string::npos) << record;
        // Seven characters take the word, the space and one digit, such as "local 2". Two players
        // on the same seat, or a record without the line, leave the set smaller than the table and
        // fail the count below.
        const std::size_t local = record.find("local ");
        if (local != std::string::npos) localSeats.insert(record.substr(local, 7));
    }
    EXPECT_EQ(localSeats.size(), static_cast<std::size_t>(players));
}

INSTANTIATE_TEST_SUITE_P(Sizes, e2e_gameTables, ::testing::Values(3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "players"; });

const std::string kRunningMatch = runningMatch();

// The other player leaves as soon as the match runs, before every seat had its first turn: the
// server calls the match off, and the device that stays shows that its fee came back.
TEST_F(e2e_game, APlayerLeavingBeforeEverySeatHadItsFirstTurnCallsTheMatchOff) {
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
    EXPECT_EQ(recordValue(record, "title"), "Match called off, fee returned") << record;
    EXPECT_THAT(server.log(), ::testing::HasSubstr("every fee goes back"));
    // The log must show the refund and no winner, so a match that was both called off and decided
    // would fail.
    EXPECT_THAT(server.log(), ::testing::Not(::testing::HasSubstr(" wins ")));
}

// A match that loses its server first tries to come back; the start menu then tells the player
// why the match ended, whether the player gave up waiting or the seat's grace ran out.
TEST_F(e2e_game, TheServerStoppingMidMatchTakesThePlayersToTheStartMenuWithTheNotice) {
    // Both players must end up here, one by tapping and one by waiting, so they share these steps.
    // Tapping IssueOk has to take the menu from state 10 to state 3.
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
    // Both records prove that the match runs on both devices before the server stops; stopping it
    // sooner would test a failed start instead of a lost match.
    for (GameProcess* player : {&givesUp, &waits})
        ASSERT_FALSE(awaitFile(*player, "running.txt").empty()) << player->output();
    EXPECT_EQ(server.stop(), 0) << server.log();
    expectEnded(givesUp, 200s);
    expectEnded(waits, 200s);
}

TEST_F(e2e_game, ASignInElsewhereSendsTheFirstDeviceToTheStartMenuWithTheNotice) {
    // The shared device name gives both games the device id "e2e-shared000000", while their own
    // names keep their folders and settings apart.
    GameProcess& first = game("first", "shared");
    ASSERT_TRUE(
        first.start(signUp("PlayAsGuest") +
                    "await-scene 1 120\n"
                    "advance 1\n"
                    "expect-state 11\n"
                    "expect-label loginAlertMessage your account is login into another device.\n"));
    ASSERT_FALSE(awaitSetting(first, "userID").empty()) << first.output();
    // A guest account opens only with the secret its device keeps: the second device is a
    // copy of the first, settings and all.
    const std::string secret = awaitSetting(first, "guestSecret");
    ASSERT_FALSE(secret.empty()) << first.output();
    GameProcess& second = game("second", "shared");
    second.keepSetting("guestSecret", secret);
    // The account has already had its first sign-in of the day on the first device, so this script
    // must not expect the daily bonus.
    ASSERT_TRUE(second.start(signUp("PlayAsGuest", false)));
    expectEnded(second, 200s);
    expectEnded(first, 200s);
    for (const std::string& log : {first.output(), second.output(), server.log()})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the guest secret is never logged";
}

}  // namespace
