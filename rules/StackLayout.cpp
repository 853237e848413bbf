/*
 * Works out how dots sharing a square are spread, shrunk and ordered, and where a dot arriving
 * home is shifted. The functions keep no state; slot i of a layout belongs to the i-th collected
 * dot, so callers must keep that order.
 */
#include "rules/StackLayout.h"

#include <cstddef>

namespace rules {
namespace {

Point shifted(Point p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

}  // namespace

std::vector<StackSlot> stackLayout(Point sq, int count) {
    std::vector<StackSlot> slots;
    if (count <= 0) return slots;
    slots.reserve(static_cast<std::size_t>(count));
    switch (count) {
        case 1:
            slots.push_back({sq, 0.8f, 0});
            break;
        case 2:
            slots.push_back({shifted(sq, -8, 0), 0.6f, 0});
            slots.push_back({shifted(sq, 8, 0), 0.6f, 0});
            break;
        case 3:
            // From three dots on, z starts at 1, because 0 would mean keeping the dot's own draw
            // order.
            slots.push_back({shifted(sq, -8, 0), 0.5f, 1});
            slots.push_back({sq, 0.5f, 2});
            slots.push_back({shifted(sq, 8, 0), 0.5f, 3});
            break;
        case 4:
            slots.push_back({shifted(sq, -8, 0), 0.4f, 1});
            slots.push_back({shifted(sq, 8, 0), 0.4f, 2});
            slots.push_back({shifted(sq, -8, -8), 0.4f, 3});
            slots.push_back({shifted(sq, 8, -8), 0.4f, 4});
            break;
        case 5:
            slots.push_back({shifted(sq, -8, 0), 0.4f, 1});
            slots.push_back({shifted(sq, 8, 0), 0.4f, 2});
            slots.push_back({shifted(sq, 0, -5), 0.4f, 3});
            slots.push_back({shifted(sq, -8, -9), 0.4f, 4});
            slots.push_back({shifted(sq, 8, -9), 0.4f, 5});
            break;
        default: {
            static constexpr Point kRing[6] = {{-8, 0}, {0, 0}, {8, 0}, {-8, -8}, {0, -8}, {8, -8}};
            // Beyond six dots the places repeat: the seventh, n = 6, shares the first place but
            // gets z 7.
            for (int n = 0; n < count; ++n) {
                const Point d = kRing[n % 6];
                slots.push_back({shifted(sq, d.x, d.y), 0.4f, n + 1});
            }
            break;
        }
    }
    return slots;
}

Point homeArrivalOffset(int seat, int homeCountBefore) {
    // No entry is zero, so each of the four arrivals stands off the centre; a count outside 0..3
    // gives no shift.
    static constexpr float kShift[kDotsPerSeat] = {-16, -8, 8, 16};
    const float shift =
        homeCountBefore >= 0 && homeCountBefore < kDotsPerSeat ? kShift[homeCountBefore] : 0;
    if (seat == 0 || seat == 2) return {0, shift};
    return {shift, 0};
}

int homeArrivalZ(int homeCountBefore) { return 4 - homeCountBefore; }

}  // namespace rules
