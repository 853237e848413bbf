/*
 * Steps the inner action and restarts it whenever it ends, reporting itself as unfinished unless
 * there is no inner action.
 */
#include "engine/action/RepeatForever.h"

namespace engine {

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<Action> action) {
    return std::make_unique<RepeatForever>(std::move(action));
}

RepeatForever::RepeatForever(std::unique_ptr<Action> action) : inner_(std::move(action)) {}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

double RepeatForever::step(double dt) {
    if (!inner_) return dt;
    double left = inner_->step(dt);
    // Rounds that take no time would loop for ever inside one step.
    const bool takesTime = inner_->duration() > 0;
    // A 1 s action given 2.5 s leaves 1.5, then 0.5, then returns -1 halfway through the third
    // round.
    while (!stopped_ && left >= 0) {
        inner_->start(target_);
        if (!takesTime || left <= 0) break;
        left = inner_->step(left);
    }
    return -1;
}

void RepeatForever::stop() {
    Action::stop();
    if (inner_) inner_->stop();
}

}  // namespace engine
