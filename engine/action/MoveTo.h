/*
 * Moves a node to a fixed point; the start point is read again at each start, so one action can be
 * replayed.
 */
#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"
#include "engine/core/Geometry.h"

namespace engine {

class MoveTo : public IntervalAction {
  public:
    static std::unique_ptr<MoveTo> create(float seconds, Vec2 position);
    MoveTo(float seconds, Vec2 position);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    Vec2 start_;
    Vec2 end_;
};

}  // namespace engine
