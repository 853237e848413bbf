/*
 * Blends each axis on its own from the scale read at the start to the end value; the one-number
 * create uses it for both axes.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<ScaleTo> ScaleTo::create(float seconds, float scale) {
    return std::make_unique<ScaleTo>(seconds, scale, scale);
}

std::unique_ptr<ScaleTo> ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(seconds, scaleX, scaleY);
}

ScaleTo::ScaleTo(float seconds, float scaleX, float scaleY)
    : IntervalAction(seconds), endX_(scaleX), endY_(scaleY) {}

void ScaleTo::onStart() {
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
}

void ScaleTo::update(float t) {
    // Start 1, end 3 and t = 0.5 gives 2.
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

}  // namespace engine
