/*
 * Detaches the target from its parent as a one-off, zero-time action.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<RemoveSelf> RemoveSelf::create() { return std::make_unique<RemoveSelf>(); }

void RemoveSelf::execute() { target_->removeFromParent(); }

}  // namespace engine
