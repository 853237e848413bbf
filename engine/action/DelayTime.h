#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Waits; in a sequence, the time after it ends goes to the next part.
class DelayTime : public IntervalAction {
  public:
    static std::unique_ptr<DelayTime> create(float seconds);
    explicit DelayTime(float seconds) : IntervalAction(seconds) {}
    void update(float) override {}
};

}  // namespace engine
