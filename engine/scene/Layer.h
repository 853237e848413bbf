#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// A full-screen node: content size is the visible size, anchor (0, 0).
class Layer : public Node {
  public:
    static std::unique_ptr<Layer> create();
    Layer();
};

}  // namespace engine
