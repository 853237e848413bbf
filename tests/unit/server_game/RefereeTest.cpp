/*
 * Feeds messages straight into a Referee, with no connections or rooms, and checks each verdict
 * and the board behind it. A turn starts with a roll, goes on with an evaluation that repeats the
 * number drawn from ScriptedDice, and needs a pick as well when several dots can move. Small
 * helpers write those messages as the JSON a device would send. The third argument of apply is the
 * device's own claim that the turn passes, with nullopt for no claim. The last test keeps a second
 * board through the shared rules and compares it with the referee's as the match goes on.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <random>

#include "Harness.h"
#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"
#include "server/game/Referee.h"

namespace server {
namespace {

using testing::ScriptedDice;

// The flags start out all false, so seats({0, 2}) puts only seats 0 and 2 in play. The indices are
// not checked and must fit SeatFlags.
rules::SeatFlags seats(std::initializer_list<int> list) {
    rules::SeatFlags flags{};
    for (int s : list) flags[s] = true;
    return flags;
}

// The device's own number is fixed at 3, so a test that scripts another number can tell from the
// echo whose number counted.
std::string rollMessage(int seat) {
    return R"({"rnd":"3","uno":")" + std::to_string(seat) + R"(","x":"10.000000","y":"20.000000"})";
}
std::string evaluated(int n) { return R"({"rnd":")" + std::to_string(n) + R"(","rx":"2.012"})"; }
std::string pickOf(int dot) { return R"({"TP":")" + std::to_string(dot) + R"("})"; }

// The parse result is ignored, so the text must be a JSON object; to_str reads quoted and plain
// numbers alike.
std::string field(const std::string& json, const std::string& key) {
    picojson::value v;
    picojson::parse(v, json);
    return v.get(key).to_str();
}

TEST(RefereeRefusals, OutOfOrderOrForeignMovesChangeNothing) {
    struct Case {
        const char* name;
        int seat;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"roll by the seat not to move", 1, rollMessage(1)},
        {"roll by a seat not in play", 2, rollMessage(2)},
        {"evaluated roll before any roll", 0, evaluated(3)},
        {"pick before any roll", 0, pickOf(0)},
        {"not JSON", 0, "rnd=3"},
        {"not an object", 0, "[1,2]"},
        {"no known members", 0, R"({"foo":"1"})"},
        {"pick naming no dot", 0, pickOf(7)},
    };
    // Each case gets a fresh referee, so no refusal can lean on what an earlier message left
    // behind.
    for (const Case& c : cases) {
        Referee referee(seats({0, 1}));
        ScriptedDice dice;
        const rules::MatchState before = referee.state();
        const Referee::Verdict verdict = referee.apply(c.seat, c.message, std::nullopt, dice);
        EXPECT_FALSE(verdict.accepted) << c.name;
        EXPECT_FALSE(verdict.refusal.empty()) << c.name;
        EXPECT_EQ(referee.state().positions, before.positions) << c.name;
        EXPECT_EQ(referee.state().turn, before.turn) << c.name;
        EXPECT_TRUE(referee.history().empty()) << c.name;
    }
}

TEST(RefereeRolls, TheServerDrawsTheNumberAndTheEvaluationMustCarryIt) {
    Referee referee(seats({0, 1}));
    ScriptedDice dice;
    // Mover 0, scripted number 5 and a message claiming 3 for both all differ, so each echoed
    // value shows where it came from.
    dice.next = {5};
    const Referee::Verdict roll = referee.apply(0, rollMessage(3), false, dice);
    ASSERT_TRUE(roll.accepted);
    EXPECT_EQ(field(roll.echo, "rnd"), "5");  // not the device's 3
    EXPECT_EQ(field(roll.echo, "uno"), "0");  // the mover, whatever the device wrote
    EXPECT_EQ(roll.next, 0);

    // Neither refusal uses up the roll: the referee still waits for a 5, and the correct
    // evaluation after them is accepted.
    EXPECT_FALSE(referee.apply(0, rollMessage(0), false, dice).accepted) << "second roll";
    EXPECT_FALSE(referee.apply(0, evaluated(3), false, dice).accepted) << "another number";
    const Referee::Verdict result = referee.apply(0, evaluated(5), false, dice);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.next, 0) << "all dots in the yard: two more tries";
}

TEST(RefereeRolls, ThreeFailedTriesFromTheYardPassTheTurn) {
    Referee referee(seats({0, 2}));
    ScriptedDice dice;
    // None of these brings a dot out of the yard, and they equal 2 + attempt, which is the number
    // each evaluation below sends back.
    dice.next = {2, 3, 4};
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(referee.apply(0, rollMessage(0), std::nullopt, dice).accepted);
        const bool lastTry = attempt == 2;
        const Referee::Verdict result =
            referee.apply(0, evaluated(2 + attempt), std::nullopt, dice);
        ASSERT_TRUE(result.accepted);
        // Seat 1 is not in play, so the turn goes from 0 directly to 2, and only after the third
        // failed try.
        EXPECT_EQ(result.next, lastTry ? 2 : 0) << "try " << attempt;
    }
    EXPECT_EQ(referee.seatToMove(), 2);
}

TEST(RefereeRolls, APassFlagAgainstTheRulesIsRefused) {
    Referee referee(seats({0, 1}));
    ScriptedDice dice;
    dice.next = {4};
    ASSERT_TRUE(referee.apply(0, rollMessage(0), std::nullopt, dice).accepted);
    const rules::MatchState before = referee.state();
    // The first failed try leaves more tries, so a claim to pass is wrong. The roll stays open,
    // and the same evaluation with false goes through.
    EXPECT_FALSE(referee.apply(0, evaluated(4), true, dice).accepted);
    EXPECT_EQ(referee.state().triesLeft, before.triesLeft) << "a refusal changes no count";
    EXPECT_TRUE(referee.apply(0, evaluated(4), false, dice).accepted);
}

// Seat 0: dot 0 on square 10, dot 1 on square 20, dots 2 and 3 in the yard; seat 1's dot 0 on
// square 13 (safe) and dot 1 on square 14.
rules::MatchState boardWithTwoDotsOut() {
    rules::MatchState state = rules::newMatch(seats({0, 1}));
    // With a 4, dot 0 goes from 10 to 14 and captures, while dot 1 goes from 20 to 24 and meets
    // nobody. One roll thus offers a pick that keeps the turn and one that passes it.
    state.positions[0] = {10, 20, rules::kYard, rules::kYard};
    state.positions[1] = {13, 14, rules::kYard, rules::kYard};
    return state;
}

TEST(RefereePicks, OnlyAMovableDotMayBePickedAndTheServerMovesIt) {
    Referee referee(boardWithTwoDotsOut());
    ScriptedDice dice;
    dice.next = {4};
    ASSERT_TRUE(referee.apply(0, rollMessage(0), std::nullopt, dice).accepted);
    const Referee::Verdict result = referee.apply(0, evaluated(4), false, dice);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.next, 0) << "two movable dots: the choice comes first";

    // These three refusals must leave both the board and the open roll untouched, since the valid
    // pick below still answers the same 4.
    EXPECT_FALSE(referee.apply(0, pickOf(2), false, dice).accepted) << "a yard dot with a 4";
    EXPECT_FALSE(referee.apply(1, pickOf(0), false, dice).accepted) << "another seat";
    EXPECT_FALSE(referee.apply(0, pickOf(1), false, dice).accepted) << "a 4 passes the turn";
    EXPECT_EQ(referee.state().positions[0][1], 20);

    const Referee::Verdict pick = referee.apply(0, pickOf(1), true, dice);
    ASSERT_TRUE(pick.accepted);
    EXPECT_EQ(pick.next, 1);
    EXPECT_EQ(referee.state().positions[0][1], 24);
    EXPECT_EQ(referee.seatToMove(), 1);
    EXPECT_FALSE(referee.apply(0, pickOf(0), true, dice).accepted) << "one pick per roll";
}

TEST(RefereePicks, ACaptureKeepsTheTurn) {
    Referee referee(boardWithTwoDotsOut());
    ScriptedDice dice;
    dice.next = {4};
    ASSERT_TRUE(referee.apply(0, rollMessage(0), std::nullopt, dice).accepted);
    ASSERT_TRUE(referee.apply(0, evaluated(4), false, dice).accepted);
    // Dot 0 from 10 by 4 lands on 14 where seat 1 stands: the turn stays.
    EXPECT_FALSE(referee.apply(0, pickOf(0), true, dice).accepted);
    const Referee::Verdict pick = referee.apply(0, pickOf(0), false, dice);
    ASSERT_TRUE(pick.accepted);
    EXPECT_EQ(pick.next, 0);
    EXPECT_EQ(referee.state().positions[0][0], 14);
    EXPECT_EQ(referee.state().positions[1][1], rules::kYard) << "captured on square 14";
}

// Seat 2 is missing from the table, so every step onward from seat 1 has to land on 3.
TEST(RefereeTurns, TimeOutAndLeavingMoveTheTurnOn) {
    Referee referee(seats({0, 1, 3}));
    const Referee::TurnChange change = referee.timeOut();
    EXPECT_EQ(change.mover, 0);
    EXPECT_EQ(change.next, 1);
    EXPECT_EQ(referee.removeSeat(1), std::optional<int>(3)) << "the leaver was to move";
    // Seat 3 has been to move since seat 1 left, so taking seat 0 out hands the turn to nobody.
    EXPECT_EQ(referee.removeSeat(0), std::nullopt) << "not its turn";
    EXPECT_EQ(referee.onlySeatLeft(), 3);
}

// A device as the match runs it online (rules/): it evaluates the server's numbers, picks as
// the computer would, and applies every echo. The referee must accept everything it sends and
// hold the same board after every step.
TEST(RefereeWholeMatch, ScriptedDevicesAgreeWithTheRefereeToTheEnd) {
    const std::vector<rules::SeatFlags> tables = {seats({0, 1}), seats({0, 2}), seats({0, 1, 2}),
                                                  seats({0, 1, 2, 3})};
    // Counts on across tables, giving the twelve matches seeds 1 to 12, so each differs and a
    // failure can be repeated.
    int seed = 1;
    for (const rules::SeatFlags& inPlay : tables) {
        for (int match = 0; match < 3; ++match, ++seed) {
            Referee referee(inPlay);
            ScriptedDice dice;
            dice.random.seed(seed);
            // Picks draw from their own generator, so they do not shift the sequence of dice
            // numbers.
            std::mt19937 choices(seed * 31);
            const rules::RandomBetween random = [&](int lo, int hi) {
                return std::uniform_int_distribution<int>(lo, hi)(choices);
            };
            rules::MatchState device = rules::newMatch(inPlay);
            int winner = -1;
            // The cap turns a match that never ends into a failed winner check instead of a
            // hanging test.
            for (int step = 0; step < 5000 && winner < 0; ++step) {
                const int seat = device.turn;
                ASSERT_EQ(referee.seatToMove(), seat);
                const Referee::Verdict roll = referee.apply(seat, rollMessage(seat), false, dice);
                ASSERT_TRUE(roll.accepted) << roll.refusal;
                const int number = std::stoi(field(roll.echo, "rnd"));

                const rules::RollEvaluation evaluation = rules::evaluateRollOnline(device, number);
                const Referee::Verdict result =
                    referee.apply(seat, evaluated(number), evaluation.passTurn, dice);
                ASSERT_TRUE(result.accepted) << result.refusal;
                // A single movable dot needs no pick: the referee moves it on the evaluation, so
                // the device must do so too, before the turn announcement changes its board.
                if (evaluation.movable.count == 1) {
                    rules::applyMove(device.positions, seat, evaluation.movable.dots[0], number);
                }
                rules::applyTurnAnnouncement(device, seat, result.next);
                winner = result.winner;
                if (evaluation.movable.count >= 2) {
                    const int dot = rules::chooseComputerDot(device.positions[seat],
                                                             evaluation.movable, number, random);
                    // The flag is worked out on the board before the move, because a capture can
                    // no longer be seen once the dot has moved.
                    const bool pass = rules::pickPassFlag(device, dot, number);
                    const Referee::Verdict pick = referee.apply(seat, pickOf(dot), pass, dice);
                    ASSERT_TRUE(pick.accepted) << pick.refusal;
                    rules::applyMove(device.positions, seat, dot, number);
                    rules::applyTurnAnnouncement(device, seat, pick.next);
                    winner = pick.winner;
                }
                // Compared after the whole turn step, when both sides have applied the evaluation
                // and any pick.
                ASSERT_EQ(referee.state().positions, device.positions) << "step " << step;
            }
            ASSERT_GE(winner, 0) << "the match ended";
            EXPECT_EQ(winner, rules::winnerOf(device));
        }
    }
}

}  // namespace
}  // namespace server
