// The 30 s turn timer on one device: the red ring at 20 s and the time-out at 30 s.
#include "MatchSceneFixture.h"
#include "engine/ui/ProgressRing.h"
#include "rules/BoardGeometry.h"

namespace {

using matchTimer = MatchSceneTest;
constexpr int Y = rules::kYard;
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kRunningGreen{8, 234, 14};

}  // namespace

TEST_F(matchTimer, AnIdleTurnTurnsRedAtTwentyAndPassesAtThirtyWithAToastForTheLocalSeat) {
    openMatch();  // pass and play: seat 0 is this device's own seat
    engine::ProgressRing* ring = game().timerRings[0];
    EXPECT_EQ(ring->getColor(), kRunningGreen);
    advance(20 - kFrame);
    EXPECT_EQ(ring->getColor(), kRunningGreen);
    advance(kFrame);
    EXPECT_EQ(ring->getColor(), kRed);
    EXPECT_NEAR(ring->getPercentage(), 100.0 / 3, 0.5);

    advance(10 - kFrame);
    EXPECT_EQ(turn(), 0);
    advance(kFrame);
    EXPECT_EQ(turn(), 1);
    EXPECT_EQ(toasts, (std::vector<std::string>{"You ran out of time"}));

    // 0.1 s later the next seat's turn is shown with a full green ring.
    advance(0.1);
    EXPECT_TRUE(dieShown(1));
    EXPECT_EQ(game().timerRings[1]->getColor(), kRunningGreen);
    EXPECT_NEAR(game().timerRings[1]->getPercentage(), 100, 0.5);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0);

    // Seat 1 is not this device's own seat: its time-out shows no toast.
    advance(30);
    EXPECT_EQ(turn(), 2);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(matchTimer, RollingCancelsTheTimeOutButUnpickedHintsStillPassTheTurnWhenTheRingEmpties) {
    openMatch();
    advance(10);
    rollAndEvaluate(6);  // four dots in the yard may leave: hints, and nobody picks
    ASSERT_TRUE(game().awaitingChoice);
    advance(30 - 10.56 - kFrame);
    EXPECT_EQ(turn(), 0);
    advance(kFrame);
    EXPECT_EQ(turn(), 1);
    EXPECT_FALSE(hintShown(0, 0));
    EXPECT_FALSE(game().awaitingChoice);
    EXPECT_EQ(toasts.size(), 1u);
    // The next seat cannot pick with the old roll.
    advance(0.1);
    EXPECT_TRUE(tapDot(1, 0));
    EXPECT_EQ(seat(1).dots[0].pos, Y);
}

TEST_F(matchTimer, ARollAtTwentyNineThatMovesByItselfIsNotTimedOut) {
    openMatch();
    place(0, {10, Y, Y, Y});
    advance(29);
    rollAndEvaluate(2);
    advance(0.5);  // past 30 s: the walk is under way
    EXPECT_EQ(turn(), 1);
    EXPECT_TRUE(toasts.empty());
    advance(0.2);
    EXPECT_TRUE(dieShown(1));
}

TEST_F(matchTimer, AChoiceOfferedAfterTheRingEmptiedEndsTheTurnWhenItAppears) {
    openMatch();
    advance(29.7);
    rollAs(6);  // pressed in time, but the hints come 0.56 s later, past the 30 s
    advance(0.3);
    EXPECT_EQ(turn(), 0);
    advance(0.26);
    EXPECT_EQ(turn(), 1);
    EXPECT_FALSE(game().awaitingChoice);
    EXPECT_FALSE(hintShown(0, 0));
    EXPECT_EQ(toasts, (std::vector<std::string>{"You ran out of time"}));
    advance(0.1);
    EXPECT_TRUE(dieShown(1));
    EXPECT_NEAR(game().timerRings[1]->getPercentage(), 100, 0.5);
}

TEST_F(matchTimer, AChoiceOfferedInTimeStillHasUntilTheRingEmpties) {
    openMatch();
    advance(29);
    rollAndEvaluate(6);
    ASSERT_TRUE(game().awaitingChoice);
    ASSERT_TRUE(tapDot(0, 1));
    EXPECT_EQ(seat(0).dots[1].pos, rules::startSquare(0));
    advance(1);
    EXPECT_EQ(turn(), 0);  // the six earns another roll
    EXPECT_TRUE(toasts.empty());
}
