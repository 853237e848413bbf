/*
 * Multiplies the scale read at the start, each axis by its own factor.
 */
#include "engine/action/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<ScaleBy> ScaleBy::create(float seconds, float factor) {
    return std::make_unique<ScaleBy>(seconds, factor, factor);
}

std::unique_ptr<ScaleBy> ScaleBy::create(float seconds, float factorX, float factorY) {
    return std::make_unique<ScaleBy>(seconds, factorX, factorY);
}

ScaleBy::ScaleBy(float seconds, float factorX, float factorY)
    : IntervalAction(seconds), factorX_(factorX), factorY_(factorY) {}

void ScaleBy::onStart() {
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
}

void ScaleBy::update(float t) {
    // The factor itself is blended from 1: start 2, factor 3 and t = 0.5 gives 2 * 2 = 4, and t =
    // 1 gives 6.
    target_->setScale(startX_ * (1 + (factorX_ - 1) * t), startY_ * (1 + (factorY_ - 1) * t));
}

}  // namespace engine
