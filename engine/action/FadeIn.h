#pragma once

#include <memory>

#include "engine/action/FadeTo.h"

namespace engine {

// To full opacity from the node's current opacity.
class FadeIn : public FadeTo {
  public:
    static std::unique_ptr<FadeIn> create(float seconds);
    explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

}  // namespace engine
