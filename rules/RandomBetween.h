#pragma once

#include <functional>

namespace rules {

// A uniform random integer in lo..hi, both included. The game hands in its own generator
// (lrand48 through GameController::getRandom); tests hand in fixed answers.
using RandomBetween = std::function<int(int lo, int hi)>;

}  // namespace rules
