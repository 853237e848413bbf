/*
 * Bends the fraction done and passes it to the inner action's update, bypassing the inner step;
 * start and stop are forwarded.
 */
#include "engine/action/EaseBackIn.h"

namespace engine {
namespace {

float innerSeconds(const IntervalAction* action) {
    return action ? static_cast<float>(action->duration()) : 0.0f;
}

}  // namespace

std::unique_ptr<EaseBackIn> EaseBackIn::create(std::unique_ptr<IntervalAction> action) {
    return std::make_unique<EaseBackIn>(std::move(action));
}

// The inner length is read before the move, because the base is built before inner_.
EaseBackIn::EaseBackIn(std::unique_ptr<IntervalAction> action)
    : IntervalAction(innerSeconds(action.get())), inner_(std::move(action)) {}

void EaseBackIn::onStart() {
    if (inner_) inner_->start(target_);
}

void EaseBackIn::update(float t) {
    if (!inner_) return;
    constexpr float kOvershoot = 1.70158f;
    // At t = 0.5 this gives about -0.088, a little backwards; t >= 1 passes exactly 1 so rounding
    // can't miss the end.
    inner_->update(t >= 1 ? 1 : t * t * ((kOvershoot + 1) * t - kOvershoot));
}

void EaseBackIn::stop() {
    IntervalAction::stop();
    if (inner_) inner_->stop();
}

}  // namespace engine
