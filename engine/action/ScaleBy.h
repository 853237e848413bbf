#pragma once

#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Multiplies the scale the node has when the action starts.
class ScaleBy : public IntervalAction {
  public:
    static std::unique_ptr<ScaleBy> create(float seconds, float factor);
    static std::unique_ptr<ScaleBy> create(float seconds, float factorX, float factorY);
    ScaleBy(float seconds, float factorX, float factorY);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    float startX_ = 1, startY_ = 1;
    float factorX_, factorY_;
};

}  // namespace engine
