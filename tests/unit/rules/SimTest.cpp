/*
 * Tests the match simulator from the bottom up: the generator, the option parser, the rule
 * checker, single matches and whole runs. A match is determined by its seats and a generator state
 * derived from the seed and the match index, which is what lets runs be repeated and split over
 * threads. MatchChecker compares boards and moves with the rules and appends text lines to a
 * vector owned by the caller. An empty vector therefore means that nothing was reported.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sim/Lcg48.h"
#include "tools/sim/MatchChecker.h"
#include "tools/sim/SimMatch.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimRun.h"

namespace sim {
namespace {

TEST(sim_Lcg48, DrawsWhatTheLibraryGeneratorDraws) {
    // nrand48 keeps its state low word first, so the same 48 bits are put together in reverse
    // order for Lcg48. It also advances this array on each call, which keeps the two in step.
    unsigned short xsubi[3] = {0x330E, 0xABCD, 0x1234};
    Lcg48 ours((std::uint64_t{0x1234} << 32) | (std::uint64_t{0xABCD} << 16) | 0x330E);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), nrand48(xsubi)) << "draw " << i;

    // srand48 and lrand48 share one state for the whole process, so no other code may draw from it
    // while this loop runs.
    srand48(20240601);
    Lcg48 seeded = Lcg48::fromSeed(20240601);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seeded.next(), lrand48()) << "draw " << i;
}

TEST(sim_Lcg48, BetweenStaysInItsBounds) {
    Lcg48 generator = Lcg48::fromSeed(7);
    bool seen[6] = {};
    // The seed is fixed, so whether all six faces turn up in 600 draws is the same on every run.
    for (int i = 0; i < 600; ++i) {
        const int roll = generator.between(1, 6);
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 6);
        // The two assertions above leave the test on a bad roll, which keeps this index within 0
        // to 5.
        seen[roll - 1] = true;
    }
    for (bool face : seen) EXPECT_TRUE(face);
    EXPECT_EQ(generator.between(5, 5), 5);
}

struct ArgsCase {
    std::vector<std::string> args;
    bool valid;
};

TEST(sim_Options, RejectsEverythingButAWholeRun) {
    // The rejected rows cover a missing seed, player counts outside 2 to 4, trailing text as in
    // 10x, a flag without its value, an unknown flag, and seat lists with a repeat, a seat out of
    // range, an empty entry or a length that differs from the player count.
    const ArgsCase cases[] = {
        {{"--players", "4", "--matches", "10", "--seed", "1"}, true},
        {{"--players", "2", "--matches", "1", "--seed", "0", "--threads", "8"}, true},
        {{"--players", "2", "--matches", "1", "--seed", "0", "--seats", "0,2"}, true},
        {{}, false},
        {{"--players", "4", "--matches", "10"}, false},
        {{"--players", "1", "--matches", "10", "--seed", "1"}, false},
        {{"--players", "5", "--matches", "10", "--seed", "1"}, false},
        {{"--players", "4", "--matches", "0", "--seed", "1"}, false},
        {{"--players", "4", "--matches", "-3", "--seed", "1"}, false},
        {{"--players", "4", "--matches", "10x", "--seed", "1"}, false},
        {{"--players", "4", "--matches", "10", "--seed", "1", "--threads", "0"}, false},
        {{"--players", "4", "--matches", "10", "--seed", "1", "--threads"}, false},
        {{"--players", "4", "--matches", "10", "--seed", "1", "--fast", "1"}, false},
        {{"--players", "2", "--matches", "1", "--seed", "0", "--seats", "0,0"}, false},
        {{"--players", "2", "--matches", "1", "--seed", "0", "--seats", "0,4"}, false},
        {{"--players", "3", "--matches", "1", "--seed", "0", "--seats", "0,2"}, false},
        {{"--players", "2", "--matches", "1", "--seed", "0", "--seats", "0,"}, false},
        {{"--players", "4", "--matches", "1", "--seed", "0", "--check", "off"}, true},
        {{"--players", "4", "--matches", "1", "--seed", "0", "--check", "on"}, true},
        {{"--players", "4", "--matches", "1", "--seed", "0", "--check", "yes"}, false},
        {{"--players", "4", "--matches", "1", "--seed", "0", "--check"}, false},
    };
    for (const ArgsCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(parseSimOptions(c.args).has_value(), c.valid) << joined;
    }
}

TEST(sim_Options, LocalSetupSeatsByDefault) {
    const auto three = parseSimOptions({"--players", "3", "--matches", "5", "--seed", "9"});
    ASSERT_TRUE(three);
    // Without --seats the players fill the seats from 0 upwards.
    EXPECT_EQ(three->seats, (rules::SeatFlags{true, true, true, false}));
    EXPECT_EQ(three->matches, 5);
    EXPECT_EQ(three->seed, 9u);
    EXPECT_EQ(three->threads, 1);

    // The list is turned into one flag per seat, so 2,0 means the same as 0,2.
    const auto opposite =
        parseSimOptions({"--players", "2", "--matches", "5", "--seed", "9", "--seats", "2,0"});
    ASSERT_TRUE(opposite);
    EXPECT_EQ(opposite->seats, (rules::SeatFlags{true, false, true, false}));
}

TEST(sim_Checker, ReportsDotsWhereTheRulesForbidThem) {
    struct Case {
        int seat;
        int pos;
        bool allowed;
    };
    // The square just before a seat's start is closed to that seat alone: 12 is refused for seat 1
    // but allowed for seat 0, and 51 the other way round. 52 and 59 lie outside the board's
    // numbering.
    const Case cases[] = {{1, 12, false}, {2, 25, false}, {3, 38, false}, {0, 51, false},
                          {0, 52, false}, {2, 59, false}, {1, 51, true},  {0, 12, true},
                          {3, 58, true},  {2, 53, true}};
    for (const Case& c : cases) {
        rules::MatchState state = rules::newMatch({true, true, true, true});
        state.positions[c.seat][2] = c.pos;
        std::vector<std::string> violations;
        // The checker is a temporary, and its findings outlive it in the vector passed in.
        MatchChecker(violations).checkBoard(state);
        EXPECT_EQ(violations.empty(), c.allowed) << "seat " << c.seat << " on " << c.pos;
    }
}

TEST(sim_Checker, ReportsSeatsOutOfPlayAndBadTurns) {
    rules::MatchState state = rules::newMatch({true, false, true, false});
    // Two independent faults are planted, and the lines must come in a fixed order, dots before
    // the turn.
    state.positions[1][0] = 20;
    state.turn = 3;
    std::vector<std::string> violations;
    MatchChecker(violations).checkBoard(state);
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0], "seat 1 is not in play but dot 0 stands on 20");
    EXPECT_EQ(violations[1], "turn 3 is not a seat in play (last roller 0)");
}

// Seat 0's dot 0 moves by one from `from`, with seat 1's dot 0 on `opponent`, taken when it
// stands where the move ends. Each failing case then breaks one thing about the move.
struct MoveFixture {
    static constexpr rules::SeatFlags kEverySeat{true, true, true, true};
    rules::Positions before = rules::newMatch(kEverySeat).positions;
    rules::MatchState after = rules::newMatch(kEverySeat);
    rules::MoveResult move;
    int roll = 1;

    MoveFixture(int from, int opponent) {
        before[0][0] = from;
        before[1][0] = opponent;
        // Copied once both dots are placed, so that before and after differ only by the move
        // itself.
        after.positions = before;
        // Plain addition that ignores the turn into the home column. From 50 it gives 51, which
        // the last failing case relies on.
        after.positions[0][0] = from + 1;
        move.legal = true;
        move.seat = 0;
        move.dot = 0;
        move.from = from;
        move.to = from + 1;
        // Safe squares are not exempt here, so MoveFixture(20, 21) already holds a forbidden
        // capture without further changes.
        if (opponent == from + 1) {
            after.positions[1][0] = rules::kYard;
            move.captured = {1, 0};
        }
    }
};

TEST(sim_Checker, PassesAPlainMoveAndACapture) {
    // An opponent on 24 is taken by the step from 23, while one on 30 is out of reach.
    for (int opponent : {24, 30}) {
        const MoveFixture f(23, opponent);
        std::vector<std::string> violations;
        MatchChecker(violations).checkMove(f.before, f.after, f.move, f.roll);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(violations.empty()) << opponent << ": " << violations.front();
    }
}

TEST(sim_Checker, ReportsMovesTheRulesForbid) {
    struct Case {
        const char* what;
        MoveFixture fixture;
        void (*breakIt)(MoveFixture&);
        const char* line;
    };
    // The second case claims a roll of 2, whose walk from 23 ends on 25, while the board shows 24.
    // In the last, seat 0 should go from 50 to 53, but the fixture puts it on 51.
    const Case cases[] = {
        {"a capture on a safe square", MoveFixture(20, 21), [](MoveFixture&) {},
         "seat 0 captured seat 1 on 21"},
        {"a walk that ends elsewhere", MoveFixture(23, 30), [](MoveFixture& f) { f.roll = 2; },
         "seat 0 dot 0 ended on 24, off its walk"},
        {"a dot that changed without moving", MoveFixture(23, 30),
         [](MoveFixture& f) { f.after.positions[2][3] = 40; },
         "seat 2 dot 3 went from -1 without moving"},
        {"a landing on an opponent without taking it", MoveFixture(23, 24),
         [](MoveFixture& f) {
             // Clears the capture and puts the opponent back on 24, so the two dots share a square
             // that is not safe.
             f.move.captured = {};
             f.after.positions[1][0] = 24;
         },
         "seat 0 landed on 24 beside an opponent without capturing"},
        {"a step past the turn into the home column", MoveFixture(50, 30), [](MoveFixture&) {},
         "seat 0 dot 0 ended on 51, off its walk"},
    };
    for (const Case& c : cases) {
        // breakIt changes the fixture it is given, so it works on a copy of the const case.
        MoveFixture f = c.fixture;
        c.breakIt(f);
        std::vector<std::string> violations;
        MatchChecker(violations).checkMove(f.before, f.after, f.move, f.roll);
        ASSERT_FALSE(violations.empty()) << c.what;
        // Only the first line is compared, so the order in which the checker reports matters. One
        // fault may lead to further lines.
        EXPECT_EQ(violations[0], c.line) << c.what;
    }
}

TEST(sim_Checker, StopsAtAFewLines) {
    std::vector<std::string> violations;
    MatchChecker checker(violations);
    for (int i = 0; i < 20; ++i) checker.fail("line %d", i);
    // Exactly the limit must remain after twenty failures, so this test also needs kMaxViolations
    // to be no more than twenty.
    EXPECT_EQ(violations.size(), MatchChecker::kMaxViolations);
}

TEST(sim_Match, SameGeneratorSameMatch) {
    const rules::SeatFlags seats{true, true, true, true};
    const SimMatchResult a = playMatch(seats, matchGeneratorState(1, 5));
    const SimMatchResult b = playMatch(seats, matchGeneratorState(1, 5));
    EXPECT_TRUE(a.ended);
    EXPECT_TRUE(a.violations.empty());
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.rolls, b.rolls);
    // Changing either the match index or the seed must change the starting state, or different
    // matches would replay each other.
    EXPECT_NE(matchGeneratorState(1, 5), matchGeneratorState(1, 6));
    EXPECT_NE(matchGeneratorState(1, 5), matchGeneratorState(2, 5));
}

// Checking must only observe: if it drew a number or touched the state, the winner, moves or rolls
// would drift apart from the unchecked match.
TEST(sim_Match, UncheckedPlaysTheSameMatches) {
    const rules::SeatFlags seats{true, true, true, true};
    for (std::uint64_t index = 0; index < 50; ++index) {
        const SimMatchResult checked = playMatch(seats, matchGeneratorState(3, index));
        const SimMatchResult unchecked =
            playMatch(seats, matchGeneratorState(3, index), kDefaultRollCap, Checking::off);
        EXPECT_TRUE(checked.violations.empty()) << checked.violations.front();
        EXPECT_EQ(checked.winner, unchecked.winner);
        EXPECT_EQ(checked.moves, unchecked.moves);
        EXPECT_EQ(checked.rolls, unchecked.rolls);
    }
    const auto off =
        parseSimOptions({"--players", "4", "--matches", "1", "--seed", "0", "--check", "off"});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->checking, Checking::off);
    EXPECT_EQ(parseSimOptions({"--players", "4", "--matches", "1", "--seed", "0"})->checking,
              Checking::on);
}

TEST(sim_Match, MatchCutOffByTheCapHasNotEnded) {
    // Ten rolls are far too few to bring four dots home, so the cap is sure to end this match.
    const SimMatchResult match = playMatch({true, false, true, false}, 12345, 10);
    EXPECT_FALSE(match.ended);
    EXPECT_EQ(match.rolls, 10);
    EXPECT_EQ(match.winner, -1);
}

TEST(sim_Run, TotalsDoNotDependOnTheThreads) {
    SimOptions options;
    options.players = 3;
    options.matches = 150;
    options.seed = 42;
    // The options are filled in by hand, so the seats that parseSimOptions would supply have to be
    // set here.
    options.seats = defaultSeats(3);
    options.threads = 1;
    const SimTotals one = runSimulation(options);
    options.threads = 4;
    const SimTotals four = runSimulation(options);
    EXPECT_EQ(one.matches, 150);
    // With all 150 ended, no match was cut off by the roll cap.
    EXPECT_EQ(one.ended, 150);
    EXPECT_EQ(one.violationCount, 0);
    EXPECT_EQ(one.moves, four.moves);
    EXPECT_EQ(one.rolls, four.rolls);
    EXPECT_EQ(one.wins, four.wins);
    // wins is indexed by seat, and seat 3 takes no part when there are three players.
    EXPECT_EQ(one.wins[3], 0);
}

}  // namespace
}  // namespace sim
