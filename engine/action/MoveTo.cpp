/*
 * Blends between the position read at the start and the fixed end point; t = 0.5 puts the node
 * halfway between them.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<MoveTo> MoveTo::create(float seconds, Vec2 position) {
    return std::make_unique<MoveTo>(seconds, position);
}

MoveTo::MoveTo(float seconds, Vec2 position) : IntervalAction(seconds), end_(position) {}

void MoveTo::onStart() { start_ = target_->getPosition(); }

void MoveTo::update(float t) { target_->setPosition(start_ + (end_ - start_) * t); }

}  // namespace engine
