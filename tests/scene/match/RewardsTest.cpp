// What a match against filled-in computer players (a botMatch) pays and counts; a match on
// one device between people or against the computer changes nothing (see StatesTest).
#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr int H = rules::kHome;

// openBotMatch() sets the account to round known figures, so each test can read the payout as a
// plain difference from them.
class matchRewards : public MatchSceneTest {
  protected:
    // Seats 0 (this device) and 1 (the computer) play for 100 coins each.
    void openBotMatch() {
        GameController* account = GameController::getInstance();
        account->coins = 1000;
        account->matchFee = 100;
        account->totalWin = account->totalLose = 0;
        account->xpPoints = 10;
        account->level = 1;
        account->xpWin = 20;
        account->xpLose = 5;
        MatchSetup setup;
        setup.types = {SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi};
        setup.inPlay = {true, true, false, false};
        setup.playWith = "AI";
        openMatch(setup);
        // Set again once the match is open, so the payout works with 100 whatever opening the
        // match left in the field. botMatch belongs to the scene and so can only be set now.
        GameController::getInstance()->matchFee = 100;
        game().botMatch = true;
    }
};

}  // namespace

// Two seats at 100 coins make a pot of 200: 1000 + 200 = 1200. The stake is not taken when the
// match opens here, so the whole pot shows as gain. Experience goes from 10 by xpWin to 30, which
// is enough for level 2.
TEST_F(matchRewards, AWinPaysThePotAndCountsTheWin) {
    openBotMatch();
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(2);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    GameController* account = GameController::getInstance();
    EXPECT_EQ(account->coins, 1200);
    EXPECT_EQ(account->totalWin, 1);
    EXPECT_EQ(account->xpPoints, 30);
    EXPECT_EQ(account->level, 2);  // from the points with this match's award, as the server counts
    EXPECT_EQ(automation.labelText("resultWinCoin"), "Win Coin: 200");
    EXPECT_EQ(automation.labelText("resultTotalCoin"), "Total Coin: 1,200");
}

TEST_F(matchRewards, CoinLinesUseTheShortFormOfLargeAmounts) {
    openBotMatch();
    GameController* account = GameController::getInstance();
    account->coins = 249900;
    account->matchFee = 75000;
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(2);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(automation.labelText("resultWinCoin"), "Win Coin: 1.50 L");
    EXPECT_EQ(automation.labelText("resultTotalCoin"), "Total Coin: 3.99 L");
}

// Seat 0 still wins, but the device is now seat 1. The coins stay at 1000, experience grows by
// xpLose to 15, and the label that shows winnings carries the fee instead.
TEST_F(matchRewards, ALossCountsTheLossAndShowsTheFee) {
    openBotMatch();
    game().localSeat = 1;  // the winner below is not this device's seat
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(2);
    GameController* account = GameController::getInstance();
    EXPECT_EQ(account->coins, 1000);
    EXPECT_EQ(account->totalLose, 1);
    EXPECT_EQ(account->xpPoints, 15);
    EXPECT_EQ(automation.labelText("resultWinCoin"), "Loss Coin: 100");
}

// The loss is counted on the way out, without a result being shown: the state goes from the
// question straight to Leaving.
TEST_F(matchRewards, QuittingCountsALossAndLeaves) {
    openBotMatch();
    ASSERT_TRUE(automation.tapNode("hudHome"));
    ASSERT_TRUE(automation.tapNode("quitYes"));
    EXPECT_EQ(GameController::getInstance()->totalLose, 1);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Leaving);
    EXPECT_TRUE(GameController::getInstance()->isOnline);
}

// The first reply takes the fee from the winnings and waits in RematchPending. The second starts
// from 50 coins, less than the fee of 100, so the same button leaves the match instead.
TEST_F(matchRewards, ARematchThatCannotBePaidLeavesAndOneThatCanPaysAgain) {
    openBotMatch();
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(2);
    GameController* account = GameController::getInstance();
    ASSERT_TRUE(automation.tapNode("resultReply"));
    EXPECT_EQ(account->coins, 1100);  // 1200 won, 100 paid again
    EXPECT_EQ(account->totalMatch, 1);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::RematchPending);

    account->coins = 50;
    // Brings the result back by hand, as its reply button is needed a second time.
    game().setGameState(GamePlay::MatchState::Result);
    ASSERT_TRUE(automation.tapNode("resultReply"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Leaving);
}

// `expected` is checked twice, as the value returned by checkUserLevel() and as the level it
// stores in the account.
struct LevelCase {
    int xp;
    int storedLevel;
    int expected;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.xp << " points at level " << c.storedLevel << " -> " << c.expected;
}

class matchLevels : public MatchSceneTest, public testing::WithParamInterface<LevelCase> {};

// The rows pin the edges: 14 points stay at level 1 and 15 reach level 2. 90 points climb from 2
// to 4, the full two levels. 150 points at level 1 fit none of the levels up to 3, and the answer
// is then 0, which is stored as well.
TEST_P(matchLevels, LevelFromExperienceLooksUpToTwoAboveTheStoredLevel) {
    // The check is a method of the match scene, so a match must be open even though only the
    // account's figures matter.
    openMatch();
    GameController* account = GameController::getInstance();
    account->xpPoints = GetParam().xp;
    account->level = GetParam().storedLevel;
    EXPECT_EQ(game().checkUserLevel(), GetParam().expected);
    EXPECT_EQ(account->level, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Points, matchLevels,
                         testing::Values(LevelCase{0, 0, 1}, LevelCase{14, 1, 1},
                                         LevelCase{15, 1, 2}, LevelCase{90, 2, 4},
                                         LevelCase{150, 1, 0}, LevelCase{149, 3, 4}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             // Builds names such as 150PointsAtLevel1. googletest needs them
                             // unique and free of signs, so no two rows may share both points and
                             // level, and neither may be negative.
                             return std::to_string(info.param.xp) + "PointsAtLevel" +
                                    std::to_string(info.param.storedLevel);
                         });
