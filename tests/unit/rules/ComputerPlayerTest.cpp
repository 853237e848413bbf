/*
 * Checks how the computer seat picks a dot. A board is built from a few placed dots, movableDots
 * works out what the roll allows, and chooseComputerDot gets that seat's dots, the list and a
 * random source. The table holds boards where a rule settles the choice, so no draw may be
 * recorded. The separate tests cover the random fallback and the boards that leave nothing to
 * choose.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "rules/ComputerPlayer.h"

namespace rules {
namespace {

using testing_support::board;
using testing_support::DotAt;

// Records every draw and answers with a fixed index.
struct FixedRandom {
    int answer = 0;
    std::vector<std::pair<int, int>> calls;
    RandomBetween callable() {
        // The lambda keeps a pointer to this object, so the FixedRandom must outlive the call that
        // uses it, and draws are not recorded in a copy of it.
        return [this](int lo, int hi) {
            calls.emplace_back(lo, hi);
            return answer;
        };
    }
};

struct ChoiceCase {
    const char* name;
    int seat;
    std::vector<DotAt> dots;
    int roll;
    int expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class rules_ComputerChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(rules_ComputerChoice, PicksByTheFirstRuleThatGivesADot) {
    const ChoiceCase c = GetParam();
    Positions positions = board({});
    for (const DotAt& d : c.dots) positions[d.seat][d.dot] = d.pos;
    const MovableDots movable = movableDots(positions, c.seat, c.roll);
    // With fewer than two movable dots there is nothing to choose, and a case could pass without
    // reaching the rules.
    ASSERT_GE(movable.count, 2);
    FixedRandom random;
    EXPECT_EQ(chooseComputerDot(positions[c.seat], movable, c.roll, random.callable()), c.expected);
    EXPECT_TRUE(random.calls.empty()) << "no rule should need a draw";
}

// In the first case dot 0 goes from 3 to 9 and captures, which beats bringing dot 1 out. In the
// last, 19 + 2 = 21 and 32 + 2 = 34 both count as safe, and the lower dot wins.
INSTANTIATE_TEST_SUITE_P(
    Rules, rules_ComputerChoice,
    testing::Values(
        ChoiceCase{"capture before leaving the yard", 0, {{0, 0, 3}, {2, 0, 9}}, 6, 0},
        ChoiceCase{
            "the higher of two captures", 0, {{0, 0, 3}, {0, 2, 20}, {1, 0, 5}, {3, 1, 22}}, 2, 2},
        ChoiceCase{"lowest dot in the yard", 0, {{0, 0, 14}, {0, 2, 30}}, 6, 1},
        ChoiceCase{"home exactly before a safe square", 1, {{1, 0, 5}, {1, 2, 55}}, 3, 2},
        ChoiceCase{"home before an ordinary square",
                   1,
                   {{1, 0, 20}, {1, 1, 55}, {1, 2, 58}, {1, 3, 58}},
                   3,
                   1},
        ChoiceCase{
            "plain sum 47 is safe", 0, {{0, 0, 10}, {0, 1, 45}, {0, 2, 58}, {0, 3, 58}}, 2, 1},
        // The sum is not the landing square: seat 1 from 11 with 2 ends on 54.
        ChoiceCase{"plain sum 13 though it turns in", 1, {{1, 0, 30}, {1, 3, 11}}, 2, 3},
        ChoiceCase{"first of two safe sums", 2, {{2, 0, 30}, {2, 1, 19}, {2, 2, 32}}, 2, 1}));

TEST(rules_ComputerPlayer, SumPastTheEndOfTheTrackIsNotSafe) {
    // A seat-2 dot on 50 with a 2 lands on square 0, but 52 is not a safe number.
    const Positions positions = board({{2, 0, 50}, {2, 1, 30}, {2, 2, 58}, {2, 3, 58}});
    const MovableDots movable = movableDots(positions, 2, 2);
    ASSERT_EQ(movable.moves[0].destination, 0);
    FixedRandom random;
    random.answer = 1;
    EXPECT_EQ(chooseComputerDot(positions[2], movable, 2, random.callable()), 1);
    ASSERT_EQ(random.calls.size(), 1u);
    // Both bounds are inclusive: two movable dots give the range 0 to 1, and the answer 1 selects
    // dot 1.
    EXPECT_EQ(random.calls[0], std::make_pair(0, 1));
}

TEST(rules_ComputerPlayer, RandomIndexCountsOnlyMovableDots) {
    // Dot 1 stands in the home column and cannot move with a 4.
    const Positions positions = board({{3, 0, 40}, {3, 1, 56}, {3, 2, 2}, {3, 3, 15}});
    const MovableDots movable = movableDots(positions, 3, 4);
    ASSERT_EQ(movable.count, 3);
    for (int index = 0; index < 3; ++index) {
        FixedRandom random;
        random.answer = index;
        // The draw is a position in movable.dots, not a dot number: index 1 gives dot 2, because
        // dot 1 is left out.
        const int expected[] = {0, 2, 3};
        EXPECT_EQ(chooseComputerDot(positions[3], movable, 4, random.callable()), expected[index]);
        ASSERT_EQ(random.calls.size(), 1u);
        EXPECT_EQ(random.calls[0], std::make_pair(0, 2));
    }
}

TEST(rules_ComputerPlayer, NothingOrOneToChooseNeedsNoDraw) {
    FixedRandom random;
    // 57 + 3 overshoots 58, so nothing moves and the answer is -1. With a 1, dot 0 goes home as
    // the sole candidate.
    const Positions positions = board({{0, 0, 57}, {0, 1, 58}, {0, 2, 58}, {0, 3, 58}});
    EXPECT_EQ(chooseComputerDot(positions[0], movableDots(positions, 0, 3), 3, random.callable()),
              -1);
    EXPECT_EQ(chooseComputerDot(positions[0], movableDots(positions, 0, 1), 1, random.callable()),
              0);
    EXPECT_TRUE(random.calls.empty());
}

}  // namespace
}  // namespace rules
