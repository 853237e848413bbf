#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// Holds buttons and hands them taps; when disabled, none of its buttons takes a tap.
// Position (0, 0), anchor (0, 0), no size: place its buttons in the parent's space.
class Menu : public Node {
  public:
    static std::unique_ptr<Menu> create();
    Menu() = default;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const override { return enabled_; }

  private:
    bool enabled_ = true;
};

}  // namespace engine
