#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Runs an action with a small wind-up backwards before it speeds to the end.
class EaseBackIn : public IntervalAction {
  public:
    static std::unique_ptr<EaseBackIn> create(std::unique_ptr<IntervalAction> action);
    explicit EaseBackIn(std::unique_ptr<IntervalAction> action);
    void update(float t) override;
    void stop() override;

  protected:
    void onStart() override;

  private:
    std::unique_ptr<IntervalAction> inner_;
};

}  // namespace engine
