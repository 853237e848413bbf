// A player's connection or whole game goes mid-match and the match goes on without forking:
// back within the server's grace it plays on from the server's board; past the grace, or never
// back, the other player wins; the ledger is right in every case.
#include <gtest/gtest.h>

#include <chrono>

#include "RejoinE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace rejoin::e2e;
using game::e2e::readWhole;
using game::e2e::runningMatch;
using game::e2e::sharedPart;

// Both devices hold the same board, winner and title at the end, and the winner was paid.
void expectOneMatch(MatchRecord& one, MatchRecord& two) {
    ASSERT_FALSE(one.record.empty());
    ASSERT_FALSE(two.record.empty());
    EXPECT_EQ(sharedPart(one.record), sharedPart(two.record));
    EXPECT_NE(one.local, two.local);
    EXPECT_NE(one.record.find("seat " + one.winner + " in 58 58 58 58"), std::string::npos)
        << one.record;
    EXPECT_NE(one.record.find("computers 0"), std::string::npos) << one.record;
}

// The default grace (60 s) and 30 s turns: the seat must come back long before either runs out.
class e2e_rejoin : public RejoinTest {
  protected:
    e2e_rejoin() : RejoinTest(60'000, 30'000) {}

    // Plays the match to the end on both devices, then checks the records and the ledger.
    void expectPlayedToOneResult(GameProcess& first, GameProcess& second) {
        leaveOnceAllRecorded({&first, &second}, "result.txt", 1700s);
        expectEnded(first, 120s);
        expectEnded(second, 120s);
        MatchRecord one = resultOf(first);
        MatchRecord two = resultOf(second);
        expectOneMatch(one, two);
        const bool firstWon = one.winner == one.local;
        expectPaidOut(awaitSetting(firstWon ? first : second, "userID"),
                      awaitSetting(firstWon ? second : first, "userID"));
    }
};

TEST_F(e2e_rejoin, ASocketDroppedMidMatchComesBackAndBothDevicesPlayOneMatch) {
    GameProcess& stayer = game("stayer");
    GameProcess& dropper = game("dropper");
    ASSERT_TRUE(stayer.start(runningMatch() + playToTheEnd(stayer)));
    ASSERT_TRUE(dropper.start(runningMatch() +
                              "run 3\n"
                              "drop-connection\n"
                              "await-visible reconnecting 60\n"
                              "await-hidden reconnecting 120\n"
                              "expect-scene 5\n" +
                              playToTheEnd(dropper)));
    // The same seat back, not a new one.
    EXPECT_TRUE(serverLogged(awaitSetting(dropper, "userID") + " is back")) << server.log();
    expectPlayedToOneResult(stayer, dropper);
}

TEST_F(e2e_rejoin, AGameKilledMidMatchAndStartedAgainFindsItsMatchFromTheStartMenu) {
    GameProcess& stayer = game("stayer");
    GameProcess* victim = &game("victim");
    ASSERT_TRUE(stayer.start(runningMatch() + playToTheEnd(stayer)));
    ASSERT_TRUE(victim->start(runningMatch() + "record-match " + victim->path("running.txt") +
                              "\nrun 600\n"));
    ASSERT_FALSE(awaitFile(*victim, "running.txt").empty()) << victim->output();
    kill(*victim);

    // The same folder, so the same device and account; the start menu offers the match.
    victim = &game("victim");
    ASSERT_TRUE(
        victim->start("await-scene 1 60\nadvance 1\ntap-node HeldMatchPlay\n"
                      "await-scene 5 120\n" +
                      playToTheEnd(*victim)));
    EXPECT_TRUE(serverLogged(awaitSetting(*victim, "userID") + " is back")) << server.log();
    expectPlayedToOneResult(stayer, *victim);
}

// A short grace: the killed game comes back too late. Short turns let both seats have their
// first turn before the kill, so the walk-over pays the one who stays.
class e2e_rejoinLate : public RejoinTest {
  protected:
    e2e_rejoinLate() : RejoinTest(3'000, 2'000) {}
};

TEST_F(e2e_rejoinLate, AGameStartedAgainAfterTheGraceStaysInTheLobbyAndTheOtherPlayerHasWon) {
    GameProcess& stayer = game("stayer");
    GameProcess* victim = &game("victim");
    ASSERT_TRUE(stayer.start(runningMatch() + "await-state 4 120\nrecord-match " +
                             stayer.path("result.txt") + "\nrun 5\n"));
    ASSERT_TRUE(victim->start(runningMatch() + "record-match " + victim->path("running.txt") +
                              "\nrun 600\n"));
    ASSERT_FALSE(awaitFile(*victim, "running.txt").empty()) << victim->output();
    const std::string victimId = awaitSetting(*victim, "userID");
    ASSERT_TRUE(serverLogged("seat 2 ran out of time")) << server.log();
    kill(*victim);

    // The grace runs out and the one player left wins.
    expectEnded(stayer, 300s);
    const MatchRecord won = resultOf(stayer);
    EXPECT_EQ(won.winner, won.local) << won.record;

    victim = &game("victim");
    ASSERT_TRUE(victim->start(signInAgain() + "await-scene 2 60\n"
                                              "await-hidden lobbyLoading 60\n"
                                              "run 5\n"
                                              "expect-scene 2\n"));
    expectEnded(*victim, 300s);
    EXPECT_EQ(awaitSetting(*victim, "userID"), victimId) << "the same account came back";
    expectPaidOut(awaitSetting(stayer, "userID"), victimId);
}

// The away seat's turns run out on a short turn clock, the grace outlasts the whole match.
class e2e_rejoinAway : public RejoinTest {
  protected:
    e2e_rejoinAway() : RejoinTest(600'000, 2'000) {}
};

TEST_F(e2e_rejoinAway, TheAwaySeatsTurnsTimeOutAndTheOtherPlayerStillWins) {
    GameProcess& stayer = game("stayer");
    GameProcess& victim = game("victim");
    ASSERT_TRUE(stayer.start(runningMatch() + playToTheEnd(stayer)));
    ASSERT_TRUE(victim.start(runningMatch() + "record-match " + victim.path("running.txt") +
                             "\nrun 600\n"));
    ASSERT_FALSE(awaitFile(victim, "running.txt").empty()) << victim.output();
    const std::string victimId = awaitSetting(victim, "userID");
    kill(victim);

    leaveOnceAllRecorded({&stayer}, "result.txt", 1700s);
    expectEnded(stayer, 120s);
    const MatchRecord won = resultOf(stayer);
    EXPECT_EQ(won.winner, won.local) << won.record;
    EXPECT_NE(won.record.find("seat " + won.winner + " in 58 58 58 58"), std::string::npos)
        << "won on the board, not by the other leaving: " << won.record;
    expectPaidOut(awaitSetting(stayer, "userID"), victimId);
}

}  // namespace
