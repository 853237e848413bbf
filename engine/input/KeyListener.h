#pragma once

#include <functional>
#include <memory>

#include "engine/input/KeyCode.h"

namespace engine {

class Node;

// Key callbacks of one node (Node::setKeyListener); every listener in the running scene hears
// every key, topmost first.
class KeyListener {
  public:
    static std::unique_ptr<KeyListener> create() { return std::make_unique<KeyListener>(); }

    std::function<void(KeyCode)> onKeyReleased;

    Node* node() const { return node_; }

  private:
    friend class Node;
    Node* node_ = nullptr;
};

}  // namespace engine
