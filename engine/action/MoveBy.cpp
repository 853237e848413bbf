/*
 * Sets the position from the start point plus a share of the delta, not step by step, so rounding
 * errors don't pile up.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<MoveBy> MoveBy::create(float seconds, Vec2 delta) {
    return std::make_unique<MoveBy>(seconds, delta);
}

MoveBy::MoveBy(float seconds, Vec2 delta) : IntervalAction(seconds), delta_(delta) {}

void MoveBy::onStart() { start_ = target_->getPosition(); }

void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

}  // namespace engine
