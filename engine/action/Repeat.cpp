/*
 * Restarts one inner action for a fixed number of rounds, feeding each round the time the last one
 * left over.
 */
#include "engine/action/Repeat.h"

namespace engine {

std::unique_ptr<Repeat> Repeat::create(std::unique_ptr<Action> action, unsigned times) {
    return std::make_unique<Repeat>(std::move(action), times);
}

// Without an inner action the count becomes 0, so step never touches the null pointer.
Repeat::Repeat(std::unique_ptr<Action> action, unsigned times)
    : inner_(std::move(action)), times_(inner_ ? times : 0) {}

void Repeat::start(Node* target) {
    Action::start(target);
    done_ = 0;
    if (inner_ && times_ > 0) inner_->start(target);
}

double Repeat::step(double dt) {
    double left = dt;
    while (done_ < times_) {
        left = inner_->step(left);
        // Checked before the restart, since the inner action may have stopped this one.
        if (stopped_ || left < 0) return -1;
        ++done_;
        if (done_ < times_) inner_->start(target_);
    }
    return left < 0 ? 0 : left;
}

double Repeat::duration() const { return inner_ ? inner_->duration() * times_ : 0; }

void Repeat::stop() {
    Action::stop();
    if (inner_) inner_->stop();
}

}  // namespace engine
