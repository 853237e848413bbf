/*
 * Adds up elapsed time and turns it into the fraction passed to update; a negative return means
 * still running.
 */
#include "engine/action/IntervalAction.h"

#include <algorithm>

#include "engine/core/ExactSeconds.h"
#include "engine/core/Scheduler.h"

namespace engine {

IntervalAction::IntervalAction(float seconds) : duration_(std::max(0.0, exactSeconds(seconds))) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    onStart();
}

double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // Length 1, elapsed 0.75 and dt 0.5: update gets 1 and 0.25 is handed on. A zero length ends
    // here too, before the division.
    if (elapsed_ + Scheduler::kTolerance >= duration_) {
        done_ = true;
        update(1);
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

}  // namespace engine
