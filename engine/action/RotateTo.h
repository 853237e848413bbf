#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Turns the shorter way round to the angle (degrees, clockwise positive).
class RotateTo : public IntervalAction {
  public:
    static std::unique_ptr<RotateTo> create(float seconds, float degrees);
    RotateTo(float seconds, float degrees);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    float start_ = 0;
    float delta_ = 0;
    float end_;
};

}  // namespace engine
