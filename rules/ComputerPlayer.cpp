#include "rules/ComputerPlayer.h"

namespace rules {

int chooseComputerDot(const SeatDots& dots, const MovableDots& movable, int roll,
                      const RandomBetween& random) {
    if (movable.count == 0) return -1;
    if (movable.count == 1) return movable.dots[0];
    for (int i = movable.count - 1; i >= 0; --i) {
        const int dot = movable.dots[i];
        if (movable.moves[dot].capture.any()) return dot;
    }
    for (int i = 0; i < movable.count; ++i) {
        const int dot = movable.dots[i];
        if (dots[dot] == kYard) return dot;
    }
    for (int i = 0; i < movable.count; ++i) {
        const int dot = movable.dots[i];
        if (dots[dot] + roll == kHome) return dot;
    }
    // The plain sum is the computer's own rough guess, not the square the dot lands on.
    for (int i = 0; i < movable.count; ++i) {
        const int dot = movable.dots[i];
        if (isSafeSquare(dots[dot] + roll)) return dot;
    }
    const int index = random(0, movable.count - 1);
    if (index < 0 || index >= movable.count) return movable.dots[0];
    return movable.dots[index];
}

}  // namespace rules
