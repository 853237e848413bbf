/*
 * Clears the target's visible flag when the instant action executes.
 */
#include "engine/action/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<Hide> Hide::create() { return std::make_unique<Hide>(); }

void Hide::execute() { target_->setVisible(false); }

}  // namespace engine
