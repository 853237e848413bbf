/*
 * Adds a share of the delta to the angle read at the start; nothing is wrapped here, so 720
 * degrees gives two full turns.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<RotateBy> RotateBy::create(float seconds, float deltaDegrees) {
    return std::make_unique<RotateBy>(seconds, deltaDegrees);
}

RotateBy::RotateBy(float seconds, float deltaDegrees)
    : IntervalAction(seconds), delta_(deltaDegrees) {}

void RotateBy::onStart() { start_ = target_->getRotation(); }

void RotateBy::update(float t) { target_->setRotation(start_ + delta_ * t); }

}  // namespace engine
