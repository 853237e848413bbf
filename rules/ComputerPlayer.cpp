#include "rules/ComputerPlayer.h"

namespace rules {

int chooseComputerDotByRule(const SeatDots& dots, const MovableDots& movable, int roll) {
    if (movable.count == 0) return -1;
    if (movable.count == 1) return movable.dots[0];
    // One pass notes the dot each rule would give; the first rule that has one decides.
    int capturing = -1, inYard = -1, reachingHome = -1, onSafeSum = -1;
    for (int i = 0; i < movable.count; ++i) {
        const int dot = movable.dots[i];
        const int pos = dots[dot];
        if (movable.moves[dot].capture.any()) capturing = dot;  // the highest-numbered
        if (pos == kYard && inYard < 0) inYard = dot;
        if (pos + roll == kHome && reachingHome < 0) reachingHome = dot;
        // The plain sum is the computer's own rough guess, not the square the dot lands on.
        if (isSafeSquare(pos + roll) && onSafeSum < 0) onSafeSum = dot;
    }
    if (capturing >= 0) return capturing;
    if (inYard >= 0) return inYard;
    if (reachingHome >= 0) return reachingHome;
    return onSafeSum;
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
