#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Director;
class Node;
class TextField;
class TouchListener;

// Hands touches, keys and typed text to the running scene. The window loop and automation call
// the entry points with design coordinates. Nodes removed (or destroyed) during a dispatch are
// skipped safely.
class InputDispatcher {
  public:
    explicit InputDispatcher(Director& director);
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // One touch at a time: a new began while one is down cancels the old one.
    void touchBegan(Vec2 design);
    void touchMoved(Vec2 design);
    void touchEnded(Vec2 design);
    void touchCancelled();
    bool isTouchDown() const { return touchDown_; }

    // The pointer with no button down: whether it rests on something a tap would press.
    bool offersTapAt(Vec2 design) const;
    // The mouse wheel at a point: the topmost listener that takes it scrolls. True when one did.
    bool scrolled(Vec2 design, float lines);

    void keyReleased(KeyCode key);
    // UTF-8 text typed by the user, for the focused text field.
    void textInput(const std::string& utf8);
    // Ctrl+A and paste, for the focused text field.
    void selectAllText();
    void pasteText(const std::string& utf8);

    // For TextField: the one field that takes typed text.
    void setFocusedTextField(TextField* field);
    TextField* focusedTextField() const { return focused_; }
    // True while a text field wants typed text (the window loop turns SDL text input on).
    bool wantsTextInput() const { return focused_ != nullptr; }

    // For widgets: cancels the touch for every claimer except `keeper` (a scroll view taking a
    // drag over from the button under the finger).
    void cancelTouchForOthers(const TouchListener* keeper);

    // For Node's destructor.
    void forgetNode(const Node* node);
    void reset();

  private:
    using TouchListeners = std::vector<std::shared_ptr<TouchListener>>;
    TouchListeners listenersTopmostFirst(Vec2 design) const;
    static bool reachable(const TouchListener& listener, const Node* scene);

    Director& director_;
    Touch touch_;
    bool touchDown_ = false;
    TouchListeners claims_;
    TextField* focused_ = nullptr;
};

}  // namespace engine
