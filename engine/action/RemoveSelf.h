#pragma once

#include <memory>

#include "engine/action/InstantAction.h"

namespace engine {

// Removes the node from its parent (it is destroyed after the step).
class RemoveSelf : public InstantAction {
  public:
    static std::unique_ptr<RemoveSelf> create();
    RemoveSelf() = default;

  protected:
    void execute() override;
};

}  // namespace engine
