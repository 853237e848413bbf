#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Drives a ProgressRing's percentage (0..100) from one value to another.
class ProgressFromTo : public IntervalAction {
  public:
    static std::unique_ptr<ProgressFromTo> create(float seconds, float fromPercent,
                                                  float toPercent);
    ProgressFromTo(float seconds, float fromPercent, float toPercent);
    void update(float t) override;

  private:
    float from_;
    float to_;
};

}  // namespace engine
