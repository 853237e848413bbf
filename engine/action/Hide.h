/*
 * Declares an instant action that makes its node invisible in one step.
 */
#pragma once

#include <memory>

#include "engine/action/InstantAction.h"

namespace engine {

class Hide : public InstantAction {
  public:
    static std::unique_ptr<Hide> create();
    Hide() = default;

  protected:
    void execute() override;
};

}  // namespace engine
