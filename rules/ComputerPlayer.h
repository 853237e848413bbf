#pragma once

#include "rules/Moves.h"
#include "rules/RandomBetween.h"

namespace rules {

// The dot the computer moves with roll among the movable ones of a seat whose dots stand on
// dots, by the first rule that gives one:
//   1. the highest-numbered dot whose move captures;
//   2. the lowest-numbered dot in the yard;
//   3. the first dot with pos + roll == kHome;
//   4. the first dot whose plain sum pos + roll (no wrap past 51) is a safe square's number;
//   5. a random one, random(0, count - 1) indexing the movable dots in dot order.
// -1 when nothing may move; a single movable dot is returned without drawing.
int chooseComputerDot(const SeatDots& dots, const MovableDots& movable, int roll,
                      const RandomBetween& random);

// Rules 1 to 4 alone, for callers that draw rule 5 with a generator of their own:
// the chosen dot, or -1 when the draw decides (or nothing may move).
int chooseComputerDotByRule(const SeatDots& dots, const MovableDots& movable, int roll);

}  // namespace rules
