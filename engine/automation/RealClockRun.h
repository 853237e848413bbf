#pragma once

#include <functional>

namespace engine {

class Director;

// Runs frames on the real clock, for scripts that play against a real server: every frame
// moves the director's clock by the real time since the last one (at most a tenth of a second,
// so a stalled machine does not jump timers) and then sleeps to the next frame interval.
// Before each frame `step` runs (it may tap or type); it returns true when the wait is over.
// Returns whether `step` said so before `wallSeconds` of real time passed.
bool runOnRealClockUntil(Director& director, const std::function<bool()>& step, double wallSeconds);

}  // namespace engine
