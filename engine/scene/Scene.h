#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// The root the director runs; its content size is the visible size.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();
    Scene();

    // Called by the director when the scene becomes the running scene, and when it stops being
    // it (just before it is destroyed).
    virtual void onEnter() {}
    virtual void onExit() {}
};

}  // namespace engine
