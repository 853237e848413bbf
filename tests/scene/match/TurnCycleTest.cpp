// The turn cycle of a match on one device: who rolls, extra rolls, passing the turn.
#include "MatchSceneFixture.h"
#include "rules/BoardGeometry.h"

namespace {

using matchTurns = MatchSceneTest;
constexpr int Y = rules::kYard;
// Seconds from the evaluation of a roll that moves nothing to the moment the next turn is shown.
constexpr double kNoMoveToNextTurn = 1.0;

}  // namespace

TEST_F(matchTurns, AnEmptyYardGetsThreeTriesThenTheTurnPasses) {
    openMatch();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(turn(), 0);
        rollAndEvaluate(2 + attempt);  // 2, 3, 4: nothing can leave the yard
        advance(kNoMoveToNextTurn);
    }
    EXPECT_EQ(turn(), 1);
    // The counter holds the tries that remain after the coming roll: a fresh seat reads 2 and so
    // gets three rolls.
    EXPECT_EQ(game().match.triesLeft, 2);
    EXPECT_TRUE(dieShown(1));
    EXPECT_FALSE(dieShown(0));
}

TEST_F(matchTurns, ASixOnAnyTryBringsADotOut) {
    openMatch();
    rollAndEvaluate(3);
    advance(kNoMoveToNextTurn);
    // This is the second try, so the first miss must not have cost the seat its turn.
    rollAndEvaluate(6);  // four dots may move: the person picks one
    EXPECT_TRUE(game().awaitingChoice);
    for (int d = 0; d < 4; ++d) EXPECT_TRUE(hintShown(0, d));
    ASSERT_TRUE(tapDot(0, 2));
    // A six only brings the dot onto its start square, 0 for seat 0; it does not walk six squares
    // as well.
    EXPECT_EQ(seat(0).dots[2].pos, 0);
    EXPECT_FALSE(game().awaitingChoice);
    EXPECT_EQ(turn(), 0);  // a six rolls again
}

TEST_F(matchTurns, ASeatWithADotHomeGetsOneRoll) {
    openMatch();
    // Three dots are still in the yard and 3 moves none of them, yet the dot at home takes away
    // the extra tries, so one miss passes the turn.
    place(0, {rules::kHome, Y, Y, Y});
    rollAndEvaluate(3);
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchTurns, WithNoMovableDotTheNextTurnIsShownOneSecondAfterTheRoll) {
    MatchSetup setup;
    setup.inPlay = {true, false, true, false};
    openMatch(setup);
    place(0, {rules::kHome, Y, Y, Y});
    rollAndEvaluate(4);
    // Seat 1 is not in play and is skipped. The turn variable changes with the evaluation, while
    // the dice on screen still show seat 0 for another second.
    ASSERT_EQ(turn(), 2);  // decided at once
    advance(kNoMoveToNextTurn - kFrame);
    EXPECT_TRUE(dieShown(0));
    EXPECT_FALSE(dieShown(2));
    advance(kFrame);
    EXPECT_TRUE(dieShown(2));
    EXPECT_FALSE(dieShown(0));
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Ready);
}

TEST_F(matchTurns, TwoSeatsTakeTurnsZeroTwoZeroTwo) {
    MatchSetup setup;
    setup.inPlay = {true, false, true, false};
    openMatch(setup);
    place(0, {10, Y, Y, Y});
    place(2, {30, Y, Y, Y});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(turn());
        rollAndEvaluate(3);              // the only dot out walks three squares
        advance(0.18 * 2 + 0.16 + 0.3);  // the walk, then the next turn
    }
    // Each seat rolls 3 twice, so 10 becomes 16 and 30 becomes 36. A walk of three squares takes
    // 0.18 * 2 + 0.16 = 0.52 s, and the extra 0.3 s lets the next turn begin.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(seat(0).dots[0].pos, 16);
    EXPECT_EQ(seat(2).dots[0].pos, 36);
}

TEST_F(matchTurns, ASingleMovableDotMovesWithoutAPick) {
    openMatch();
    place(0, {10, Y, Y, Y});
    rollAndEvaluate(3);
    EXPECT_FALSE(game().awaitingChoice);
    EXPECT_FALSE(hintShown(0, 0));
    // The position is final as soon as the roll is evaluated; no time has been advanced for the
    // walk.
    EXPECT_EQ(seat(0).dots[0].pos, 13);
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchTurns, ASixWithOneMovableDotAlwaysRollsAgainEvenAfterTwoSixes) {
    openMatch();
    // With the other three home there is never a choice, so four sixes take the dot from 10 to 34.
    // The limit of three sixes seen in the next test does not end the turn here.
    place(0, {10, rules::kHome, rules::kHome, rules::kHome});
    for (int six = 0; six < 4; ++six) {
        SCOPED_TRACE(six);
        rollAndEvaluate(6);
        EXPECT_EQ(turn(), 0);
        advance(0.18 * 5 + 0.16 + 0.3);
    }
    EXPECT_EQ(seat(0).dots[0].pos, 34);
}

TEST_F(matchTurns, ThreeSixesInARowPassTheTurnAfterTheThirdChosenMove) {
    openMatch();
    place(0, {10, 20, Y, Y});
    // Dot 0 moves on the first and third six, 10 to 22, and dot 1 on the second, 20 to 26.
    const int chosen[3] = {0, 1, 0};
    for (int six = 0; six < 3; ++six) {
        SCOPED_TRACE(six);
        ASSERT_EQ(turn(), 0);
        rollAndEvaluate(6);
        ASSERT_TRUE(game().awaitingChoice);
        ASSERT_TRUE(tapDot(0, chosen[six]));
        advance(0.18 * 5 + 0.16 + 0.3);
    }
    EXPECT_EQ(turn(), 1);
    EXPECT_EQ(seat(0).dots[0].pos, 22);
    EXPECT_EQ(seat(0).dots[1].pos, 26);
    // The count starts afresh for the next seat, which must not inherit these sixes.
    EXPECT_EQ(game().match.sixCount, 0);
}

TEST_F(matchTurns, AThirdSixThatCapturesKeepsTheTurn) {
    openMatch();
    place(0, {10, 20, Y, Y});
    // Squares on the shared track have the same number for both seats, so 28 is where dot 0
    // arrives after 10 + 6 + 6 + 6.
    place(1, {28, Y, Y, Y});
    for (int six = 0; six < 2; ++six) {
        rollAndEvaluate(6);
        ASSERT_TRUE(tapDot(0, 0));
        advance(0.18 * 5 + 0.16 + 0.3);
    }
    ASSERT_EQ(seat(0).dots[0].pos, 22);
    rollAndEvaluate(6);
    ASSERT_TRUE(tapDot(0, 0));  // 22 + 6 = 28: seat 1's dot
    EXPECT_EQ(seat(1).dots[0].pos, Y);
    // This would be the third chosen six and would pass the turn; the capture outweighs it.
    EXPECT_EQ(turn(), 0);
}

TEST_F(matchTurns, TappingADotWithoutAHintDoesNothing) {
    openMatch();
    place(0, {10, 20, 55, Y});
    rollAndEvaluate(4);  // 10 and 20 may move; 55 + 4 overshoots home
    ASSERT_TRUE(game().awaitingChoice);
    EXPECT_FALSE(hintShown(0, 2));
    // The tap is delivered, but the choice stays open and no dot moves until a hinted one is
    // tapped.
    ASSERT_TRUE(tapDot(0, 2));
    EXPECT_TRUE(game().awaitingChoice);
    EXPECT_EQ(seat(0).dots[2].pos, 55);
    EXPECT_EQ(seat(0).dots[0].pos, 10);
    ASSERT_TRUE(tapDot(0, 1));
    EXPECT_EQ(seat(0).dots[1].pos, 24);
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchTurns, OnlyTheDieOfTheSeatToMoveRollsAndOnlyOnceAtATime) {
    openMatch();
    ASSERT_TRUE(dieShown(0));
    // The next seat's die is hidden; tapping where it stands does nothing.
    automation.tap(seat(1).dice->getPosition());
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Ready);
    rollAs(2);
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Rolling);
    EXPECT_FALSE(seat(0).hand->isVisible());
    // A second tap while the die rolls is ignored.
    forceNextDraw(6);
    automation.tap(seat(0).dice->getPosition());
    advance(0.56);
    // The forced 6 would show up here had the second tap started a new roll.
    EXPECT_EQ(game().diceValue, 2);
    EXPECT_EQ(seat(0).dice->getFileName(), "dice_rnd_2.png");
    // The face is set on the dice of other seats too, not just on the one that rolled.
    EXPECT_EQ(seat(3).dice->getFileName(), "dice_rnd_2.png");
}

TEST_F(matchTurns, TheRollIsEvaluatedAfterItsAnimationAndNotBefore) {
    openMatch();
    place(0, {10, Y, Y, Y});
    rollAs(5);
    advance(0.56 - kFrame);
    EXPECT_EQ(seat(0).dots[0].pos, 10);
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Rolling);
    advance(kFrame);
    // Evaluation falls on the very frame the 0.56 s animation ends, and 10 + 5 = 15 is in place at
    // once.
    EXPECT_EQ(seat(0).dots[0].pos, 15);
}
