#include "engine/action/Sequence.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<Action>> parts) {
    return std::make_unique<Sequence>(std::move(parts));
}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> parts) : parts_(std::move(parts)) {
    std::erase(parts_, nullptr);
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    currentStarted_ = false;
    // The first part takes its start values now, as a lone action would.
    if (!parts_.empty()) {
        parts_.front()->start(target);
        currentStarted_ = true;
    }
}

double Sequence::step(double dt) {
    double left = dt;
    while (current_ < parts_.size()) {
        if (stopped_) return -1;
        Action& part = *parts_[current_];
        if (!currentStarted_) {
            part.start(target_);
            currentStarted_ = true;
        }
        left = part.step(left);
        // A part may have stopped us (a callback that stops the node's actions).
        if (stopped_) return -1;
        if (left < 0) return -1;
        ++current_;
        currentStarted_ = false;
    }
    return std::max(0.0, left);
}

double Sequence::duration() const {
    double total = 0;
    for (const auto& part : parts_) total += part->duration();
    return total;
}

void Sequence::stop() {
    Action::stop();
    if (current_ < parts_.size()) parts_[current_]->stop();
}

}  // namespace engine
