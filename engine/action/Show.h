/*
 * Declares an instant action that makes its node visible in one step.
 */
#pragma once

#include <memory>

#include "engine/action/InstantAction.h"

namespace engine {

class Show : public InstantAction {
  public:
    static std::unique_ptr<Show> create();
    Show() = default;

  protected:
    void execute() override;
};

}  // namespace engine
