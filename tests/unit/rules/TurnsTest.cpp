/*
 * Checks whose turn it is after a roll, a move, a time-out or a server's announcement, and when a
 * match is won. Device-local tests mostly go through playRoll, where the rules change state.turn
 * themselves. Online tests look at the pass flags of evaluateRollOnline and pickPassFlag, as there
 * the turn changes only by announcement. The tests share the run of sixes in sixCount, the tries
 * still open in triesLeft, and lastRoller.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "rules/Turns.h"

namespace rules {
namespace {

using testing_support::kAllSeats;
using testing_support::match;

// One roll on a match played on one device, as the scene runs it: the turn display, the
// evaluation, then the single move at once or the given choice.
RollEvaluation playRoll(MatchState& state, int roll, int choice = -1) {
    showTurn(state);
    const RollEvaluation evaluation = evaluateRoll(state, roll);
    // With a single movable dot evaluateRoll has already settled the turn, so only the dot is
    // moved here. The seat comes from evaluation.roller, because state.turn may already name the
    // next seat.
    if (evaluation.movable.count == 1) {
        applyMove(state.positions, evaluation.roller, evaluation.movable.dots[0], roll);
    } else if (evaluation.movable.count >= 2) {
        // With a choice the turn stays open until the move is known, and playChosenMove settles
        // it. Without a given choice the first movable dot is taken.
        playChosenMove(state, choice >= 0 ? choice : evaluation.movable.dots[0], roll);
    }
    return evaluation;
}

TEST(rules_TurnOrder, SkipsSeatsNotInPlay) {
    const SeatFlags redAndYellow{true, false, true, false};
    EXPECT_EQ(firstSeatInPlay(redAndYellow), 0);
    EXPECT_EQ(nextSeatInPlay(redAndYellow, 0), 2);
    EXPECT_EQ(nextSeatInPlay(redAndYellow, 2), 0);
    // The seat asked from need not be in play itself.
    EXPECT_EQ(nextSeatInPlay(redAndYellow, 1), 2);

    const SeatFlags lastThree{false, true, true, true};
    EXPECT_EQ(firstSeatInPlay(lastThree), 1);
    EXPECT_EQ(nextSeatInPlay(lastThree, 3), 1);
    EXPECT_EQ(nextSeatInPlay(kAllSeats, 3), 0);

    // With nobody in play the answer is -1, and a lone seat is its own successor.
    EXPECT_EQ(firstSeatInPlay({}), -1);
    EXPECT_EQ(nextSeatInPlay({}, 0), -1);
    EXPECT_EQ(nextSeatInPlay({false, false, true, false}, 2), 2);
}

TEST(rules_TurnOrder, TwoPlayersInSeatsZeroAndTwoAlternate) {
    MatchState state = newMatch({true, false, true, false});
    EXPECT_EQ(state.turn, 0);
    // A 3 brings nothing out of the yard, so each seat uses up its three tries before the other
    // rolls.
    const int expected[] = {0, 0, 0, 2, 2, 2, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(state.turn, expected[i]) << "roll " << i;
        playRoll(state, 3);
    }
}

TEST(rules_Turns, EmptyYardGetsThreeTriesThenPasses) {
    MatchState state = newMatch(kAllSeats);
    const int rolls[] = {2, 3, 4};
    // triesLeft counts the tries after the coming one: it starts at 2, falls to 1 and 0, and the
    // third miss passes the turn and sets 2 for the next seat.
    const int triesAfter[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        const RollEvaluation evaluation = playRoll(state, rolls[i]);
        EXPECT_EQ(evaluation.movable.count, 0);
        EXPECT_EQ(state.triesLeft, triesAfter[i]) << "try " << i;
        EXPECT_EQ(state.turn, i < 2 ? 0 : 1) << "try " << i;
    }
    EXPECT_EQ(state.lastRoller, 0);
}

TEST(rules_Turns, SixOnALaterTryBringsADotOutAndRollsAgain) {
    MatchState state = newMatch(kAllSeats);
    playRoll(state, 2);
    const RollEvaluation six = playRoll(state, 6, 0);
    EXPECT_EQ(six.movable.count, 4);
    EXPECT_EQ(state.positions[0][0], startSquare(0));
    EXPECT_EQ(state.turn, 0);
    EXPECT_EQ(state.sixCount, 1);
}

TEST(rules_Turns, SeatWithADotHomePassesAfterOneRoll) {
    // A dot at home counts as out of the yard, so the seat gets no further tries although its
    // other three dots wait there.
    MatchState state = match(kAllSeats, {{1, 0, kHome}}, 1);
    playRoll(state, 3);
    EXPECT_EQ(state.turn, 2);
    EXPECT_EQ(state.triesLeft, 2);
}

TEST(rules_Turns, SingleMovableSixRollsAgainEvenAfterThreeSixes) {
    // Home is 58, so only the dot on 10 can move. Four sixes take it to 10 + 24 = 34 without a
    // pass: the limit of three sixes does not apply to a single movable dot. The 2 then ends the
    // turn and clears the count.
    MatchState state = match(kAllSeats, {{0, 0, 10}, {0, 1, 58}, {0, 2, 58}, {0, 3, 58}}, 0);
    for (int i = 0; i < 4; ++i) {
        const RollEvaluation evaluation = playRoll(state, 6);
        EXPECT_EQ(evaluation.movable.count, 1);
        EXPECT_FALSE(evaluation.passTurn);
        EXPECT_EQ(state.turn, 0) << "six " << i + 1;
    }
    EXPECT_EQ(state.positions[0][0], 34);
    playRoll(state, 2);
    EXPECT_EQ(state.turn, 1);
    EXPECT_EQ(state.positions[0][0], 36);
    EXPECT_EQ(state.sixCount, 0);
}

TEST(rules_Turns, ThirdSixOfAChosenMovePassesTheTurn) {
    // The second dot makes every six a choice, which is where the limit applies. Dot 0 goes 1, 7,
    // 13, 19, and the third six passes the turn although it was moved.
    MatchState state = match(kAllSeats, {{0, 0, 1}, {0, 1, 14}}, 0);
    playRoll(state, 6, 0);
    playRoll(state, 6, 0);
    EXPECT_EQ(state.turn, 0);
    EXPECT_EQ(state.sixCount, 2);
    playRoll(state, 6, 0);
    EXPECT_EQ(state.positions[0][0], 19);
    EXPECT_EQ(state.turn, 1);
    EXPECT_EQ(state.lastRoller, 0);
    EXPECT_EQ(state.sixCount, 0);
}

TEST(rules_Turns, ThirdSixThatCapturesKeepsTheTurn) {
    // 1 + 6 lands on 7, where seat 2 stands; a capture outweighs the third six.
    MatchState state = match(kAllSeats, {{0, 0, 1}, {0, 1, 14}, {2, 0, 7}}, 0);
    state.sixCount = 2;
    playRoll(state, 6, 0);
    EXPECT_EQ(state.positions[2][0], kYard);
    EXPECT_EQ(state.turn, 0);
}

TEST(rules_Turns, ThirdSixThatReachesHomeKeepsTheTurn) {
    // A six from 50 goes straight home, not to 56, and reaching home outweighs the third six as
    // well.
    MatchState state = match(kAllSeats, {{0, 0, 50}, {0, 1, 14}}, 0);
    state.sixCount = 2;
    playRoll(state, 6, 0);
    EXPECT_EQ(state.positions[0][0], kHome);
    EXPECT_EQ(state.turn, 0);
}

TEST(rules_Turns, SixWithNothingToMoveStaysUnlessItIsTheThird) {
    // From 57 only a 1 fits, so the sixes move nothing. They still count, and the third one
    // passes.
    MatchState state = match(kAllSeats, {{0, 0, 57}, {0, 1, 58}, {0, 2, 58}, {0, 3, 58}}, 0);
    playRoll(state, 6);
    EXPECT_EQ(state.turn, 0);
    playRoll(state, 6);
    EXPECT_EQ(state.turn, 0);
    const RollEvaluation third = playRoll(state, 6);
    EXPECT_TRUE(third.passTurn);
    EXPECT_EQ(state.turn, 1);
    EXPECT_EQ(state.sixCount, 0);
}

TEST(rules_Turns, SingleMoveThatCapturesOrGoesHomeKeepsTheTurn) {
    MatchState capture =
        match(kAllSeats, {{0, 0, 1}, {0, 1, 58}, {0, 2, 58}, {0, 3, 58}, {3, 2, 4}}, 0);
    // 1 + 3 meets seat 3's dot on 4. The turn is kept although evaluateRoll decides it before the
    // dot has moved.
    playRoll(capture, 3);
    EXPECT_EQ(capture.positions[3][2], kYard);
    EXPECT_EQ(capture.turn, 0);

    MatchState home = match(kAllSeats, {{0, 0, 55}}, 0);
    playRoll(home, 3);
    EXPECT_EQ(home.positions[0][0], kHome);
    EXPECT_EQ(home.turn, 0);

    MatchState plain = match(kAllSeats, {{0, 0, 1}, {3, 2, 4}}, 0);
    // 1 + 2 stops on 3, one short of the other dot, so nothing keeps the turn.
    playRoll(plain, 2);
    EXPECT_EQ(plain.turn, 1);
}

TEST(rules_Turns, ChosenMoveWithoutSixPassesAndTheNextSeatGetsItsTries) {
    MatchState state = match(kAllSeats, {{0, 0, 1}, {0, 1, 14}}, 0);
    playRoll(state, 4, 1);
    EXPECT_EQ(state.positions[0][1], 18);
    EXPECT_EQ(state.turn, 1);
    EXPECT_EQ(state.lastRoller, 0);
    // Emptied by hand so that the 2 below can only come from showTurn, which renews the tries when
    // the turn has gone to another seat.
    state.triesLeft = 0;
    showTurn(state);
    EXPECT_EQ(state.triesLeft, 2);
}

TEST(rules_Turns, ShowTurnKeepsTriesOfTheSeatStillRolling) {
    MatchState state = newMatch(kAllSeats);
    playRoll(state, 1);
    EXPECT_EQ(state.triesLeft, 1);
    showTurn(state);
    EXPECT_EQ(state.triesLeft, 1);
}

struct PassCase {
    int roll;
    SeatDots dots;
    // Tries left before this roll is counted: with 1 the seat may roll again, with 0 it passes.
    int triesLeft;
    bool pass;
    bool hasDotOut;
};

TEST(rules_Turns, PassRuleForAtMostOneMovableDot) {
    // A dot on the track or at home makes any roll but a six pass at once, even with two tries
    // left. In the second row hasDotOut stays false although a dot stands on 10.
    const PassCase cases[] = {
        {6, {kYard, kYard, kYard, kYard}, 0, false, false},
        {6, {10, kYard, kYard, kYard}, 2, false, false},  // a six never looks at the dots
        {3, {kYard, kYard, kYard, kYard}, 2, false, false},
        {3, {kYard, kYard, kYard, kYard}, 1, false, false},
        {3, {kYard, kYard, kYard, kYard}, 0, true, false},
        {3, {kYard, kYard, kHome, kYard}, 2, true, true},
        {1, {kYard, 55, kYard, kYard}, 2, true, true},
    };
    for (const PassCase& c : cases) {
        const PassCheck check = checkForNextTurn(c.roll, c.dots, c.triesLeft);
        EXPECT_EQ(check.pass, c.pass) << "roll " << c.roll << " tries " << c.triesLeft;
        EXPECT_EQ(check.hasDotOut, c.hasDotOut) << "roll " << c.roll << " tries " << c.triesLeft;
    }
}

TEST(rules_Turns, TimeOutPassesToTheNextSeatInPlay) {
    MatchState state = match({true, false, true, true}, {{3, 0, 40}}, 3);
    state.sixCount = 2;
    state.triesLeft = 1;
    applyTimeOut(state);
    EXPECT_EQ(state.turn, 0);
    EXPECT_EQ(state.lastRoller, 3);
    EXPECT_EQ(state.sixCount, 0);
    EXPECT_EQ(state.triesLeft, 2);
}

TEST(rules_OnlineTurns, RollFlagLeavesTheTurnToTheServer) {
    MatchState state = match(kAllSeats, {{1, 0, 20}}, 1);
    // A plain single move, 20 to 23, raises the flag, but state.turn stays at 1 until an
    // announcement changes it.
    const RollEvaluation pass = evaluateRollOnline(state, 3);
    EXPECT_TRUE(pass.passTurn);
    EXPECT_EQ(state.turn, 1);

    MatchState emptyYard = match(kAllSeats, {}, 1);
    EXPECT_FALSE(evaluateRollOnline(emptyYard, 3).passTurn);
    // The count of tries is still kept on the device, even online.
    EXPECT_EQ(emptyYard.triesLeft, 1);

    MatchState capture = match(kAllSeats, {{1, 0, 20}, {2, 0, 23}}, 1);
    EXPECT_FALSE(evaluateRollOnline(capture, 3).passTurn);

    MatchState thirdSix = match(kAllSeats, {{1, 0, 57}, {1, 1, 58}, {1, 2, 58}, {1, 3, 58}}, 1);
    thirdSix.sixCount = 2;
    EXPECT_TRUE(evaluateRollOnline(thirdSix, 6).passTurn);

    MatchState choice = match(kAllSeats, {{1, 0, 20}, {1, 1, 30}}, 1);
    // Two dots can move, so the roll raises no flag; the pick decides.
    EXPECT_FALSE(evaluateRollOnline(choice, 3).passTurn);
}

TEST(rules_OnlineTurns, PickFlag) {
    MatchState state = match(kAllSeats, {{1, 0, 20}, {1, 1, 30}, {1, 2, 55}, {2, 0, 33}}, 1);
    EXPECT_FALSE(pickPassFlag(state, 1, 3));  // captures on 33
    EXPECT_FALSE(pickPassFlag(state, 2, 3));  // home
    EXPECT_TRUE(pickPassFlag(state, 0, 3));
    EXPECT_FALSE(pickPassFlag(state, 0, 6));
    EXPECT_FALSE(pickPassFlag(state, 4, 3));  // no such dot
    // On a six the flag depends on sixCount, which was 0 above and is 3 here. Asking for it also
    // changes the state, since a pass clears the count.
    state.sixCount = 3;
    EXPECT_TRUE(pickPassFlag(state, 0, 6));
    EXPECT_EQ(state.sixCount, 0);
}

// The online pick's flag after a run of sixes decides the turn as the device-local match does.
TEST(rules_OnlineTurns, PickAfterSixesPassesAsOnADeviceLocalMatch) {
    struct Case {
        const char* what;
        int sixesBefore;
        // A list only refers to its elements. In the plain array below they live as long as the
        // array; a vector of cases would copy the references and leave them dangling.
        std::initializer_list<testing_support::DotAt> dots;
        int dot;
        bool passes;
    };
    // sixesBefore leaves out the six about to be rolled, so 2 makes it the third. The last case
    // shows that the limit also holds beyond three: a fourth six passes once there is a choice.
    const Case cases[] = {
        {"second six, plain move", 1, {{0, 0, 1}, {0, 1, 14}}, 0, false},
        {"third six, plain move", 2, {{0, 0, 1}, {0, 1, 14}}, 0, true},
        {"third six captures", 2, {{0, 0, 1}, {0, 1, 14}, {2, 0, 7}}, 0, false},
        {"third six goes home from the entry square", 2, {{0, 0, 50}, {0, 1, 14}}, 0, false},
        {"fourth six, after a single dot's third", 3, {{0, 0, 1}, {0, 1, 14}}, 1, true},
    };
    for (const Case& c : cases) {
        MatchState online = match(kAllSeats, c.dots, 0);
        online.sixCount = c.sixesBefore;
        // The pick flag matters only where there is a choice, and with fewer movable dots playRoll
        // would take another path than playChosenMove.
        ASSERT_GE(evaluateRollOnline(online, 6).movable.count, 2) << c.what;
        EXPECT_EQ(pickPassFlag(online, c.dot, 6), c.passes) << c.what;

        MatchState local = match(kAllSeats, c.dots, 0);
        local.sixCount = c.sixesBefore;
        playRoll(local, 6, c.dot);
        EXPECT_EQ(local.turn != 0, c.passes) << c.what;
    }
}

TEST(rules_OnlineTurns, AnnouncementOfAnotherSeatResetsTheCounts) {
    MatchState state = match(kAllSeats, {}, 1);
    state.sixCount = 2;
    state.triesLeft = 0;
    // The arguments are the seat that rolled and the seat now on turn. While both are seat 1 the
    // counts stay; with seat 3 on turn they start afresh.
    applyTurnAnnouncement(state, 1, 1);
    EXPECT_EQ(state.sixCount, 2);
    EXPECT_EQ(state.triesLeft, 0);
    applyTurnAnnouncement(state, 1, 3);
    EXPECT_EQ(state.turn, 3);
    EXPECT_EQ(state.lastRoller, 1);
    EXPECT_EQ(state.sixCount, 0);
    EXPECT_EQ(state.triesLeft, 2);
}

TEST(rules_MatchEnd, WinnerIsTheSeatWithEveryDotHome) {
    MatchState state = match(kAllSeats, {{2, 0, 58}, {2, 1, 58}, {2, 2, 58}, {2, 3, 57}}, 2);
    EXPECT_EQ(winnerOf(state), -1);
    showTurn(state);
    // Evaluating the roll moves nothing; the win appears only once applyMove has taken the last
    // dot from 57 to 58.
    evaluateRoll(state, 1);
    const MoveOutcome last = applyMove(state.positions, 2, 3, 1);
    EXPECT_TRUE(last.won);
    EXPECT_EQ(winnerOf(state), 2);
}

TEST(rules_MatchEnd, NewMatchStartsEveryoneInTheYard) {
    const MatchState state = newMatch({false, true, false, true});
    EXPECT_EQ(state.turn, 1);
    // Before the first roll lastRoller is the starting seat itself, not -1.
    EXPECT_EQ(state.lastRoller, 1);
    EXPECT_EQ(state.sixCount, 0);
    EXPECT_EQ(state.triesLeft, 2);
    for (const SeatDots& seat : state.positions) {
        for (int pos : seat) EXPECT_EQ(pos, kYard);
    }
}

TEST(rules_Turns, DieDrawsFromOneToSix) {
    int lo = 0, hi = 0;
    // The callback stands in for the random source: it gets both bounds, inclusive, and its result
    // is the roll unchanged.
    const int roll = rollDie([&](int a, int b) {
        lo = a;
        hi = b;
        return b;
    });
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 6);
    EXPECT_EQ(roll, 6);
}

}  // namespace
}  // namespace rules
