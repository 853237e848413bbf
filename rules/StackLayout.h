#pragma once

#include <vector>

#include "rules/BoardGeometry.h"

namespace rules {

// How dots sharing one square are shrunk and spread, in the order they were collected
// (seat 0..3, then dot 0..3).
struct StackSlot {
    Point point;
    float scale;
    int z;  // 0 = keep the dot's draw order
};
std::vector<StackSlot> stackLayout(Point square, int count);

inline constexpr float kYardScale = 1.0f;
inline constexpr float kHomeScale = 0.5f;

// Shift across the home column of a dot arriving home after homeCountBefore others:
// along y for seats 0 and 2, along x for seats 1 and 3.
Point homeArrivalOffset(int seat, int homeCountBefore);
// Draw order of that dot: 4 for the first, one less for each later one.
int homeArrivalZ(int homeCountBefore);

}  // namespace rules
