/*
 * Start clears the done flag, so a restarted action acts again; it is set before execute runs.
 */
#include "engine/action/InstantAction.h"

namespace engine {

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace engine
