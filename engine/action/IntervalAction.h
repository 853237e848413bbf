#pragma once

#include "engine/action/Action.h"

namespace engine {

// An action that runs for a fixed time and sets its node from the fraction done.
class IntervalAction : public Action {
  public:
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

    // t is the fraction done, 0..1 (eased actions pass values a little outside).
    virtual void update(float t) = 0;

  protected:
    explicit IntervalAction(float seconds);
    // Takes the start values from the target; target_ is set.
    virtual void onStart() {}

  private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace engine
