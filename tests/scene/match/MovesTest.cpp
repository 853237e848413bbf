// Moves on the board: the walk's timing, the capture with its delay, arriving home.
#include "MatchSceneFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "match/MatchArt.h"
#include "rules/BoardGeometry.h"

namespace {

using matchMoves = MatchSceneTest;
constexpr int Y = rules::kYard;

engine::Vec2 squarePoint(int square) {
    return match::screenPoint(rules::trackSquare(square).point);
}

// Counts over the audio history, which SetUp empties, so the steps are those of the current test.
int walkSounds() {
    int count = 0;
    for (const auto& entry : engine::Director::instance().audio().history())
        if (entry == "effect:sfx_player_walk.mp3") ++count;
    return count;
}

}  // namespace

TEST_F(matchMoves, ADotWalksOneSquareEvery018SecondsWithASoundPerStep) {
    openMatch();
    place(0, {47, Y, Y, Y});
    rollAndEvaluate(5);  // 48, 49, 50, then seat 0's home column: 53, 54
    Player::playerDot& dot = seat(0).dots[0];
    EXPECT_EQ(dot.pos, 54);  // the position changes at once, the picture follows
    // Steps begin 0.18 s apart and each slide takes 0.15 s, so the picture rests briefly on each
    // square. The checks fall at 0.16, 0.52 and 0.88 s, in the rests after steps one, three and
    // five, which end at 0.15, 0.51 and 0.87 s.
    advance(0.01 + 0.15);
    EXPECT_TRUE(near(dot.sprite->getPosition(), squarePoint(48)));
    EXPECT_EQ(walkSounds(), 1);
    advance(0.18 * 2);
    EXPECT_TRUE(near(dot.sprite->getPosition(), squarePoint(50)));
    advance(0.18 * 2);
    // Position 53 is the first point of the home column, index 0, so 54 is index 1.
    EXPECT_TRUE(near(dot.sprite->getPosition(), seat(0).homePoints[1]));
    EXPECT_EQ(walkSounds(), 5);
    EXPECT_EQ(dot.sprite->getLocalZOrder(), rules::homePointZ(0, 1));
}

TEST_F(matchMoves, TheNextTurnComesPoint3SecondsAfterTheLastStep) {
    openMatch();
    // With the other dots in the yard a 2 leaves one dot to move, and it walks without a tap.
    place(0, {10, Y, Y, Y});
    rollAndEvaluate(2);
    // The second step starts at 0.18 s and is over 0.16 s later, so the next die is due at 0.34 +
    // 0.3 = 0.64 s. Looking one frame before and then on that frame pins the change to a single
    // frame.
    const double walkEnd = 0.18 + 0.16;
    advance(walkEnd + 0.3 - kFrame);
    EXPECT_TRUE(dieShown(0));
    advance(kFrame);
    EXPECT_TRUE(dieShown(1));
    EXPECT_TRUE(seat(1).hand->isVisible());
}

TEST_F(matchMoves, ACaptureSendsOnlyTheFirstFoundDotBackAfterTheWalk) {
    openMatch();
    place(0, {2, Y, Y, Y});
    // Three opposing dots share square 5, where 2 + 3 lands. Seats and then dots are searched in
    // ascending order, so seat 2's dot 1 is found first and the other two stay.
    place(2, {Y, 5, Y, 5});
    place(3, {5, Y, Y, Y});
    rollAndEvaluate(3);
    EXPECT_EQ(seat(2).dots[1].pos, Y);
    EXPECT_EQ(seat(2).dots[3].pos, 5);
    EXPECT_EQ(seat(3).dots[0].pos, 5);
    EXPECT_EQ(turn(), 0);  // a capture rolls again

    // It waits for the walk (0.15 per step) and 0.15 more, then slides home in 0.5 s.
    engine::Sprite* captured = seat(2).dots[1].sprite;
    // The captured dot's position is already the yard, but its picture still stands on the square;
    // this is the point it must keep until the walk ends.
    const engine::Vec2 before = captured->getPosition();
    advance(0.15 * 3 + 0.15);
    EXPECT_TRUE(near(captured->getPosition(), before));
    advance(0.5);
    EXPECT_TRUE(near(captured->getPosition(), seat(2).dots[1].yardPos));
    EXPECT_FLOAT_EQ(captured->getScale(), 1.0f);
}

TEST_F(matchMoves, LandingOnASafeSquareCapturesNothing) {
    openMatch();
    // 18 + 3 = 21, a safe square, so both dots stay there. The turn passes on, since without a
    // capture there is no extra roll.
    place(0, {18, Y, Y, Y});
    place(1, {21, Y, Y, Y});
    rollAndEvaluate(3);
    EXPECT_EQ(seat(0).dots[0].pos, 21);
    EXPECT_EQ(seat(1).dots[0].pos, 21);
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchMoves, LeavingTheYardOntoAnOpponentCapturesNothing) {
    MatchSetup setup;
    setup.inPlay = {false, true, false, true};
    openMatch(setup);
    // The three dots already home cannot move, so the 3 is played without a choice.
    place(1, {36, rules::kHome, rules::kHome, rules::kHome});
    rollAndEvaluate(3);  // seat 1 onto 39, seat 3's start square
    advance(2);
    ASSERT_EQ(turn(), 3);
    // A six lets a dot out of the yard. All four could leave, so the seat has to choose by a tap.
    rollAndEvaluate(6);
    ASSERT_TRUE(tapDot(3, 0));
    EXPECT_EQ(seat(3).dots[0].pos, 39);
    EXPECT_EQ(seat(1).dots[0].pos, 39);
}

TEST_F(matchMoves, AnArrivalHomeIsShiftedAcrossTheColumnAndRollsAgain) {
    MatchSetup setup;
    setup.inPlay = {false, true, false, true};
    openMatch(setup);
    // For seat 1 the home column follows square 11, so a six covers 53 to 58. It could also bring
    // a dot out of the yard, hence the tap.
    place(1, {11, Y, Y, Y});
    rollAndEvaluate(6);
    ASSERT_TRUE(tapDot(1, 0));  // 53 .. 58: home
    EXPECT_EQ(seat(1).dots[0].pos, rules::kHome);
    advance(0.18 * 6);
    Player& green = seat(1);
    EXPECT_EQ(green.homeCount, 1);
    // The first arrival is drawn with order 4 and leaves 3 for the next one; the fourth gets 1, as
    // the next test checks.
    EXPECT_EQ(green.homeZ, 3);
    EXPECT_FLOAT_EQ(green.dots[0].sprite->getScale(), 0.5f);
    EXPECT_EQ(green.dots[0].sprite->getLocalZOrder(), 4);
    EXPECT_TRUE(
        near(green.dots[0].sprite->getPosition(), green.homePoints[5] + engine::Vec2{-16, 0}));
    EXPECT_NE(automation.findNode("homeParticle1.png"), nullptr);
    advance(1.0 + kFrame);
    EXPECT_EQ(automation.findNode("homeParticle10.png"), nullptr);
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchMoves, TheFourthDotHomeStandsSixteenUnitsAcrossWithDrawOrderOne) {
    MatchSetup setup;
    setup.inPlay = {true, false, true, false};
    openMatch(setup);
    // The dots are 6, 5, 2 and 1 steps from home at 58, since the step after square 50 is 53. The
    // rolls below bring the nearest one home first: 57 + 1, 56 + 2, 53 + 5, then 50 to 58 with the
    // six.
    place(0, {50, 53, 56, 57});
    Player& red = seat(0);
    const int rolls[] = {1, 2, 5, 6};
    const int dots[] = {3, 2, 1, 0};  // the last one is the only dot left: it moves by itself
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(turn(), 0);
        rollAndEvaluate(rolls[i]);
        if (game().awaitingChoice) {
            ASSERT_TRUE(tapDot(0, dots[i]));
        }
        ASSERT_EQ(red.dots[dots[i]].pos, rules::kHome);
        // Long enough for the longest walk here, six steps or about 1.1 s, and for the die to come
        // back for the extra roll an arrival earns.
        advance(2.5);
    }
    EXPECT_TRUE(near(red.dots[0].sprite->getPosition(), red.homePoints[5] + engine::Vec2{0, 16}));
    EXPECT_EQ(red.dots[0].sprite->getLocalZOrder(), 1);
    EXPECT_EQ(red.homeCount, 4);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Result);
}
