/*
 * Works out a signed turn when it starts, then applies a share of it.
 */
#include "engine/action/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<RotateTo> RotateTo::create(float seconds, float degrees) {
    return std::make_unique<RotateTo>(seconds, degrees);
}

RotateTo::RotateTo(float seconds, float degrees) : IntervalAction(seconds), end_(degrees) {}

void RotateTo::onStart() {
    start_ = target_->getRotation();
    // From 350 to 10, fmod gives -340, which becomes +20 below; the node ends at 370, not 10.
    float delta = std::fmod(end_ - start_, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    delta_ = delta;
}

void RotateTo::update(float t) { target_->setRotation(start_ + delta_ * t); }

}  // namespace engine
