#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/IntervalAction.h"

namespace engine {

// Opacity from what the node has at the start to `opacity` (0..255).
class FadeTo : public IntervalAction {
  public:
    static std::unique_ptr<FadeTo> create(float seconds, std::uint8_t opacity);
    FadeTo(float seconds, std::uint8_t opacity);
    void update(float t) override;

  protected:
    void onStart() override;

  private:
    float start_ = 255;
    float end_;
};

}  // namespace engine
