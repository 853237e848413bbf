#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

// Runs an action again and again until stopped. An action that takes no time runs once a step.
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Action> action);
    explicit RepeatForever(std::unique_ptr<Action> action);

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return inner_ == nullptr; }
    double duration() const override { return kForever; }
    void stop() override;

  private:
    std::unique_ptr<Action> inner_;
};

}  // namespace engine
