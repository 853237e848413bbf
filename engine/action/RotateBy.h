/*
 * Turns a node by an amount relative to its angle at the start; the sign picks the direction.
 */
#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Degrees, clockwise positive.
class RotateBy : public IntervalAction {
  public:
    static std::unique_ptr<RotateBy> create(float seconds, float deltaDegrees);
    RotateBy(float seconds, float deltaDegrees);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    float start_ = 0;
    float delta_;
};

}  // namespace engine
