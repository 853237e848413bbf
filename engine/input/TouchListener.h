#pragma once

#include <functional>
#include <memory>

#include "engine/input/Touch.h"

namespace engine {

class Node;

// Touch callbacks of one node (Node::setTouchListener). onBegan returning true claims the touch:
// moved, ended and cancelled then come to this listener. With `swallow`, a claimed touch goes no
// further down. Listeners under a swallowing one never see the touch.
class TouchListener {
  public:
    static std::unique_ptr<TouchListener> create() { return std::make_unique<TouchListener>(); }

    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    bool swallow = false;
    // Sees a touch before the nodes under it in the tree do (a scroll view watching drags that
    // start on its items). Such a listener never swallows at began.
    bool seesTouchesBeforeChildren = false;

    // Desktop only. Whether a tap at this point (design units) would press something: the
    // pointer then shows a hand.
    std::function<bool(Vec2)> offersTapAt;
    // The mouse wheel over this point turned by `lines` (positive: away from the player, to
    // see what is above). True when it was used.
    std::function<bool(Vec2, float lines)> onScroll;

    // The node it is attached to; null once detached or destroyed.
    Node* node() const { return node_; }

  private:
    friend class Node;
    Node* node_ = nullptr;
};

}  // namespace engine
