/*
 * Brings a node to a fixed scale whatever its scale was at the start, so running it again from
 * there changes nothing; x and y may differ.
 */
#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

class ScaleTo : public IntervalAction {
  public:
    static std::unique_ptr<ScaleTo> create(float seconds, float scale);
    static std::unique_ptr<ScaleTo> create(float seconds, float scaleX, float scaleY);
    ScaleTo(float seconds, float scaleX, float scaleY);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

}  // namespace engine
