// The computer player through the real scene: when it rolls, when it picks, a whole match.
#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "engine/scene/Label.h"
#include "rules/Moves.h"

namespace {

using matchComputer = MatchSceneTest;
constexpr int Y = rules::kYard;

bool rolling(const Player& player) { return player.dice->getNumberOfRunningActions() > 0; }

MatchSetup personAgainstComputer() {
    MatchSetup setup;
    setup.types = {SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    return setup;
}

}  // namespace

TEST_F(matchComputer, RollsOneThirtyFiveAfterItsTurnIsShownAndPicksOneAndAHalfAfterTheRoll) {
    openMatch(personAgainstComputer());
    place(0, {30, Y, Y, Y});
    place(1, {18, 30, Y, Y});
    rollAndEvaluate(2);  // the person's only dot walks; the computer's turn is shown 0.64 s on
    ASSERT_EQ(turn(), 1);
    advance(0.64);
    ASSERT_TRUE(dieShown(1));
    EXPECT_FALSE(seat(1).hand->isVisible());

    // The roll the walk asked for 0.45 s after its end was replaced by the turn display's own.
    advance(0.15 + kFrame);
    EXPECT_FALSE(rolling(seat(1)));
    advance(1.35 - 0.15 - 2 * kFrame);
    EXPECT_FALSE(rolling(seat(1)));
    forceNextDraw(3);
    advance(kFrame);
    EXPECT_TRUE(rolling(seat(1)));

    double sinceRoll = 0;
    while (!game().awaitingChoice && sinceRoll < 1) {
        advance(kFrame);
        sinceRoll += kFrame;
    }
    ASSERT_TRUE(game().awaitingChoice);
    EXPECT_TRUE(hintShown(1, 0));
    EXPECT_TRUE(hintShown(1, 1));
    // A person cannot pick for the computer.
    ASSERT_TRUE(tapDot(1, 1));
    EXPECT_EQ(seat(1).dots[1].pos, 30);

    advance(1.5 - kFrame);
    EXPECT_EQ(seat(1).dots[0].pos, 18);
    advance(kFrame);
    // 18 + 3 = 21, a safe square: the computer's fourth rule.
    EXPECT_EQ(seat(1).dots[0].pos, 21);
    EXPECT_EQ(seat(1).dots[1].pos, 30);
}

TEST_F(matchComputer, AComputerSeatFirstRollsOneSecondAfterTheStartWithNoTimer) {
    MatchSetup setup;
    setup.types = {SeatType::PlayAi, SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    openMatch(setup);
    EXPECT_EQ(game().localSeat, 1);
    EXPECT_FLOAT_EQ(game().timerRings[0]->getPercentage(), 0);
    advance(1.0 - kFrame);
    EXPECT_FALSE(rolling(seat(0)));
    advance(kFrame);
    EXPECT_TRUE(rolling(seat(0)));
}

TEST_F(matchComputer, FourComputersFinishAWholeMatchWithinFourThousandSeconds) {
    openAtLaunch({SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi}, "AI");
    srand48(5);

    double elapsed = 0;
    while (game().gameState != GamePlay::MatchState::Result && elapsed < 4000) {
        advance(10);
        elapsed += 10;
        for (int s = 0; s < 4; ++s) {
            for (int d = 0; d < 4; ++d) {
                const int pos = game().match.positions[s][d];
                ASSERT_TRUE(rules::isReachableBy(s, pos)) << "seat " << s << " on " << pos;
            }
        }
    }
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result) << "after " << elapsed << " s";
    const int winner = game().winnerSeat;
    ASSERT_GE(winner, 0);
    EXPECT_TRUE(rules::allHome(game().match.positions[winner]));
    EXPECT_EQ(automation.labelText("resultTitle"),
              "Player " + std::to_string(winner + 1) + " Win The Match..!");
    // The computer never lets its 30 s run out.
    EXPECT_TRUE(toasts.empty());
}
