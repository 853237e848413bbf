/*
 * Moves a node by an offset from where it stands when the action starts, so running it again moves
 * it further.
 */
#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"
#include "engine/core/Geometry.h"

namespace engine {

class MoveBy : public IntervalAction {
  public:
    static std::unique_ptr<MoveBy> create(float seconds, Vec2 delta);
    MoveBy(float seconds, Vec2 delta);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    Vec2 start_;
    Vec2 delta_;
};

}  // namespace engine
