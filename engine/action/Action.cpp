/*
 * Resets the base state for an action's run.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::start(Node* target) {
    target_ = target;
    // A leftover stop would make Sequence::step give up at once.
    stopped_ = false;
}

}  // namespace engine
