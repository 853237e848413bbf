/*
 * Pins the exact offsets, scales and z values used when several dots share a square, and the
 * line-up of dots arriving home. The stack tests go through expectLayout, which asks for as many
 * slots as it has expected entries and adds each offset to the square's point. Changing a spacing
 * in the layout code means changing the numbers here too.
 */
#include <gtest/gtest.h>

#include "rules/StackLayout.h"

namespace rules {
namespace {

// x and y are offsets from the square's point, while scale and z are final values.
struct Expected {
    float x, y, scale;
    int z;
};

void expectLayout(Point square, const std::vector<Expected>& expected) {
    const std::vector<StackSlot> slots = stackLayout(square, static_cast<int>(expected.size()));
    // Stops the helper before the loop could index past the shorter of the two lists.
    ASSERT_EQ(slots.size(), expected.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].point.x, square.x + expected[i].x) << "slot " << i;
        EXPECT_EQ(slots[i].point.y, square.y + expected[i].y) << "slot " << i;
        EXPECT_FLOAT_EQ(slots[i].scale, expected[i].scale) << "slot " << i;
        EXPECT_EQ(slots[i].z, expected[i].z) << "slot " << i;
    }
}

TEST(rules_StackLayout, OneDotStandsOnItsPoint) { expectLayout({257, 4}, {{0, 0, 0.8f, 0}}); }

// Two dots both keep z 0. From three dots on, z counts up from 1.
TEST(rules_StackLayout, TwoDotsOnSquare26SpreadLeftAndRightKeepingTheirOrder) {
    expectLayout(trackSquare(26).point, {{-8, 0, 0.6f, 0}, {8, 0, 0.6f, 0}});
}

TEST(rules_StackLayout, ThreeDotsInARow) {
    expectLayout({10, 20}, {{-8, 0, 0.5f, 1}, {0, 0, 0.5f, 2}, {8, 0, 0.5f, 3}});
}

TEST(rules_StackLayout, FourDotsInASquare) {
    expectLayout({10, 20},
                 {{-8, 0, 0.4f, 1}, {8, 0, 0.4f, 2}, {-8, -8, 0.4f, 3}, {8, -8, 0.4f, 4}});
}

// The back pair sits at -9 here, not at -8 as with four dots, and the middle dot at -5.
TEST(rules_StackLayout, FiveDotsWithOneInTheMiddle) {
    expectLayout(
        {10, 20},
        {{-8, 0, 0.4f, 1}, {8, 0, 0.4f, 2}, {0, -5, 0.4f, 3}, {-8, -9, 0.4f, 4}, {8, -9, 0.4f, 5}});
}

// The seventh slot reuses the first offset, so the two coincide and differ only in z, 1 against 7.
TEST(rules_StackLayout, SevenDotsWrapRoundSixPoints) {
    expectLayout({-48, 130}, {{-8, 0, 0.4f, 1},
                              {0, 0, 0.4f, 2},
                              {8, 0, 0.4f, 3},
                              {-8, -8, 0.4f, 4},
                              {0, -8, 0.4f, 5},
                              {8, -8, 0.4f, 6},
                              {-8, 0, 0.4f, 7}});
}

TEST(rules_StackLayout, NoDotsNoSlots) {
    EXPECT_TRUE(stackLayout({0, 0}, 0).empty());
    // A negative count is treated like zero.
    EXPECT_TRUE(stackLayout({0, 0}, -3).empty());
}

TEST(rules_HomeArrival, DotsLineUpAcrossTheColumn) {
    // Seats 0 and 2 spread along y, seats 1 and 3 along x. The middle position 0 is left out.
    const float shifts[] = {-16, -8, 8, 16};
    for (int n = 0; n < kDotsPerSeat; ++n) {
        EXPECT_EQ(homeArrivalOffset(0, n).x, 0);
        EXPECT_EQ(homeArrivalOffset(0, n).y, shifts[n]);
        EXPECT_EQ(homeArrivalOffset(2, n).y, shifts[n]);
        EXPECT_EQ(homeArrivalOffset(1, n).x, shifts[n]);
        EXPECT_EQ(homeArrivalOffset(1, n).y, 0);
        EXPECT_EQ(homeArrivalOffset(3, n).x, shifts[n]);
        // z falls as n grows, from 4 for the first to 1 for the last.
        EXPECT_EQ(homeArrivalZ(n), 4 - n);
    }
}

TEST(rules_HomeArrival, FourthDotStandsSixteenRightOrAboveWithDrawOrderOne) {
    EXPECT_EQ(homeArrivalOffset(1, 3).x, 16);
    EXPECT_EQ(homeArrivalOffset(3, 3).x, 16);
    EXPECT_EQ(homeArrivalOffset(0, 3).y, 16);
    EXPECT_EQ(homeArrivalOffset(2, 3).y, 16);
    EXPECT_EQ(homeArrivalZ(3), 1);
}

}  // namespace
}  // namespace rules
