/*
 * Checks the bounds and the source of the controller's random numbers, and that its millisecond
 * clock agrees with the system time.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/GameController.h"

namespace {

TEST(Random, DieRollsCoverOneToSix) {
    srand48(7);
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        const int v = GameController::getInstance()->getRandom(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(GameController::getInstance()->getRandom(5, 5), 5);
}

TEST(Random, IsDrawnFromLrand48) {
    auto* gc = GameController::getInstance();  // seeds once, on creation
    srand48(99);
    const long expected = lrand48();
    // Seeding again with the same number replays the sequence, so getRandom() draws the value just
    // saved. The range 0 to 1000000 holds 1000001 values, hence the divisor.
    srand48(99);
    EXPECT_EQ(gc->getRandom(0, 1000000), expected % 1000001);
}

TEST(Random, SteppedValuesAreMultiplesInsideTheBounds) {
    srand48(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The lower bound 120 is not a multiple of 50, so the smallest result is 150. That leaves
        // 18 possible values, and 2000 draws make missing either end very unlikely.
        const int v = GameController::getInstance()->getRandom(120, 1000, 50);
        ASSERT_EQ(v % 50, 0);
        ASSERT_GE(v, 150);
        ASSERT_LE(v, 1000);
        seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), 150);
    EXPECT_EQ(*seen.rbegin(), 1000);
}

TEST(Clock, MillisecondsFollowTheWallClock) {
    const auto ms = GameController::getInstance()->currentTimeMillis();
    const auto seconds = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_NEAR(double(ms / 1000), double(seconds), 2.0);
}

}  // namespace
