#pragma once

#include "engine/action/Action.h"

namespace engine {

// An action that takes no time: it acts once and hands the whole step on.
class InstantAction : public Action {
  public:
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return 0; }

  protected:
    InstantAction() = default;
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace engine
