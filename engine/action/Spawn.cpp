/*
 * Gives every unfinished part the same dt and ends once none is still running. The time handed on
 * is what the part that ended last left over.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Spawn> Spawn::create(std::vector<std::unique_ptr<Action>> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}

Spawn::Spawn(std::vector<std::unique_ptr<Action>> parts) : parts_(std::move(parts)) {
    // Null parts are dropped here, so the loops need no checks.
    std::erase(parts_, nullptr);
}

void Spawn::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    for (auto& part : parts_) part->start(target);
}

double Spawn::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    bool allDone = true;
    // Parts left with 0.3 and 0.1 hand on 0.1; with no parts, the whole dt goes on.
    double leastLeft = dt;
    for (auto& part : parts_) {
        // An earlier part may have stopped this action; the rest must not run.
        if (stopped_) return -1;
        if (part->isDone()) continue;
        const double left = part->step(dt);
        if (left < 0) {
            allDone = false;
        } else {
            leastLeft = std::min(leastLeft, left);
        }
    }
    if (stopped_ || !allDone) return -1;
    done_ = true;
    return std::max(0.0, leastLeft);
}

double Spawn::duration() const {
    double longest = 0;
    for (const auto& part : parts_) longest = std::max(longest, part->duration());
    return longest;
}

void Spawn::stop() {
    Action::stop();
    for (auto& part : parts_) part->stop();
}

}  // namespace engine
