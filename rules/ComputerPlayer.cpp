#include "rules/ComputerPlayer.h"

#include <bit>

namespace rules {

int chooseComputerDotByRule(const SeatDots& dots, const MovableDots& movable, int roll) {
    if (movable.count == 0) return -1;
    if (movable.count == 1) return movable.dots[0];
    // One bit a movable dot for each rule, without branching on the board: which rule holds
    // is as random as the roll. The first rule with a dot decides.
    unsigned capturing = 0, inYard = 0, reachingHome = 0, onSafeSum = 0;
    for (int dot = 0; dot < kDotsPerSeat; ++dot) {
        const unsigned bit = unsigned(movable.moves[dot].legal) << dot;
        const int pos = dots[dot];
        capturing |= movable.moves[dot].capture.any() ? bit : 0;
        inYard |= pos == kYard ? bit : 0;
        reachingHome |= pos + roll == kHome ? bit : 0;
        // The plain sum is the computer's own rough guess, not the square the dot lands on.
        onSafeSum |= isSafeSquare(pos + roll) ? bit : 0;
    }
    if (capturing != 0) return std::bit_width(capturing) - 1;  // the highest-numbered
    if (inYard != 0) return std::countr_zero(inYard);
    if (reachingHome != 0) return std::countr_zero(reachingHome);
    return onSafeSum != 0 ? std::countr_zero(onSafeSum) : -1;
}

int chooseComputerDot(const SeatDots& dots, const MovableDots& movable, int roll,
                      const RandomBetween& random) {
    const int chosen = chooseComputerDotByRule(dots, movable, roll);
    if (chosen >= 0 || movable.count == 0) return chosen;
    const int index = random(0, movable.count - 1);
    if (index < 0 || index >= movable.count) return movable.dots[0];
    return movable.dots[index];
}

}  // namespace rules
