#pragma once

#include <memory>

#include "engine/action/FadeTo.h"

namespace engine {

// To zero opacity from the node's current opacity.
class FadeOut : public FadeTo {
  public:
    static std::unique_ptr<FadeOut> create(float seconds);
    explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

}  // namespace engine
