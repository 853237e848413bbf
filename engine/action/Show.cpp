/*
 * Sets the target's visible flag when the instant action executes.
 */
#include "engine/action/Show.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<Show> Show::create() { return std::make_unique<Show>(); }

void Show::execute() { target_->setVisible(true); }

}  // namespace engine
