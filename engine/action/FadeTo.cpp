/*
 * Blends linearly from the opacity read at the start to the end value.
 */
#include "engine/action/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<FadeTo> FadeTo::create(float seconds, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(seconds, opacity);
}

FadeTo::FadeTo(float seconds, std::uint8_t opacity) : IntervalAction(seconds), end_(opacity) {}

void FadeTo::onStart() { start_ = target_->getOpacity(); }

void FadeTo::update(float t) {
    // Eased t can leave 0..1: from 0 to 255 at -0.088 gives about -22, which the clamp turns into
    // 0.
    const float value = std::clamp(start_ + (end_ - start_) * t, 0.0f, 255.0f);
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

}  // namespace engine
