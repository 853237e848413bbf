/*
 * Sets a ring's percentage on a straight line between two given values, not from the ring's
 * current one: 20 to 80 at t = 0.5 gives 50. On other nodes only the time passes.
 */
#include "engine/action/ProgressFromTo.h"

#include "engine/ui/ProgressRing.h"

namespace engine {

std::unique_ptr<ProgressFromTo> ProgressFromTo::create(float seconds, float fromPercent,
                                                       float toPercent) {
    return std::make_unique<ProgressFromTo>(seconds, fromPercent, toPercent);
}

ProgressFromTo::ProgressFromTo(float seconds, float fromPercent, float toPercent)
    : IntervalAction(seconds), from_(fromPercent), to_(toPercent) {}

void ProgressFromTo::update(float t) {
    if (auto* ring = dynamic_cast<ProgressRing*>(target_)) {
        ring->setPercentage(from_ + (to_ - from_) * t);
    }
}

}  // namespace engine
