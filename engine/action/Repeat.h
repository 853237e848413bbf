#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

// Runs an action `times` times back to back, passing left-over time on.
class Repeat : public Action {
  public:
    static std::unique_ptr<Repeat> create(std::unique_ptr<Action> action, unsigned times);
    Repeat(std::unique_ptr<Action> action, unsigned times);

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_ >= times_; }
    double duration() const override;
    void stop() override;

  private:
    std::unique_ptr<Action> inner_;
    unsigned times_;
    unsigned done_ = 0;
};

}  // namespace engine
