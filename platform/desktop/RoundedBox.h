#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace platform {

// A filled box with rounded corners, built from solid colour strips (the engine draws
// rectangles only). Anchor (0, 0), content size `size`.
class RoundedBox {
  public:
    static std::unique_ptr<engine::Node> create(engine::Size size, float radius,
                                                engine::Color4B color);
};

}  // namespace platform
