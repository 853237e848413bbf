/*
 * Feeds pointer, wheel, key and text events to the running scene. A began, a hover check and a
 * wheel turn each walk the node tree afresh into a topmost-first list; the listeners that accept a
 * began are kept in claims_, and the later moves, end or cancel go to those alone, with no new
 * walk. Callbacks may detach nodes, drop claims or change focus, so dispatch loops run over local
 * lists of shared handles and check a listener again before calling it. Typed text goes to
 * focused_, a plain pointer that forgetNode() clears when its node goes.
 */
#include "engine/input/InputDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

using TouchListeners = std::vector<std::shared_ptr<TouchListener>>;

// Appends the touch listeners of a subtree, topmost first (the reverse of draw order). Children
// that a clipping node cuts away at this point are left out.
void collectTouchListeners(const Node& node, Vec2 point, TouchListeners& out) {
    if (!node.isVisible()) return;
    const std::vector<Node*> children = node.childrenInDrawOrder();
    const std::optional<Rect> clip = node.childClipRect();
    const bool childrenReachable = !clip || clip->contains(point);
    // Marks where this subtree starts in `out`. With 2 entries already there and 3 added by the
    // children in front, a listener that sees touches before its children goes in at index 2, any
    // other at index 5.
    const std::size_t firstOfSubtree = out.size();
    auto child = children.rbegin();
    if (childrenReachable) {
        // Children with a z-order of 0 or more are drawn over their parent, so they come before
        // it; the second loop goes on from the same iterator with the negative ones. Children at
        // -1, 0 and 2 give the order 2, 0, the node itself, -1.
        for (; child != children.rend() && (*child)->getLocalZOrder() >= 0; ++child) {
            collectTouchListeners(**child, point, out);
        }
    }
    if (const auto& own = node.touchListenerHandle()) {
        const auto at = own->seesTouchesBeforeChildren
                            ? out.begin() + static_cast<std::ptrdiff_t>(firstOfSubtree)
                            : out.end();
        out.insert(at, own);
    }
    if (childrenReachable) {
        for (; child != children.rend(); ++child) collectTouchListeners(**child, point, out);
    }
}

// Same order as for touches, but with no test of visibility or clipping: listeners on hidden nodes
// are collected too.
void collectKeyListeners(const Node& node, std::vector<std::shared_ptr<KeyListener>>& out) {
    const std::vector<Node*> children = node.childrenInDrawOrder();
    auto child = children.rbegin();
    for (; child != children.rend() && (*child)->getLocalZOrder() >= 0; ++child) {
        collectKeyListeners(**child, out);
    }
    if (const auto& own = node.keyListenerHandle()) out.push_back(own);
    for (; child != children.rend(); ++child) collectKeyListeners(**child, out);
}

// Still attached to the running scene (a listener may have removed it in the meantime).
bool attached(const Node* node, const Node* scene) {
    // Without a running scene `scene` is null and the answer is false, since the loop ends before
    // null could be compared.
    for (; node != nullptr; node = node->getParent()) {
        if (node == scene) return true;
    }
    return false;
}

}  // namespace

InputDispatcher::InputDispatcher(Director& director) : director_(director) {}

InputDispatcher::~InputDispatcher() = default;

InputDispatcher::TouchListeners InputDispatcher::listenersTopmostFirst(Vec2 design) const {
    TouchListeners list;
    if (const Scene* scene = director_.getRunningScene()) {
        collectTouchListeners(*scene, design, list);
    }
    return list;
}

bool InputDispatcher::reachable(const TouchListener& listener, const Node* scene) {
    // Visibility is asked again although the walk has tested it, because an earlier callback of
    // the same dispatch may have hidden the node.
    const Node* node = listener.node();
    return node != nullptr && attached(node, scene) && node->isVisibleInTree();
}

void InputDispatcher::touchBegan(Vec2 design) {
    // Must come before touch_ is overwritten, so that the old claimers are cancelled with their
    // own touch's last position.
    if (touchDown_) touchCancelled();
    touch_ = Touch{0, design, design, design};
    touchDown_ = true;
    claims_.clear();
    // Done ahead of the dispatch, so that focus given by a listener during this very tap is not
    // taken away again.
    if (focused_ != nullptr && !focused_->worldBoundingBox().contains(design)) {
        focused_->unfocus();
    }
    const Node* scene = director_.getRunningScene();
    for (const auto& listener : listenersTopmostFirst(design)) {
        if (!listener->onBegan || !reachable(*listener, scene)) continue;
        // Each listener gets its own copy, as the callback takes a mutable reference and a change
        // must not reach touch_ or the next listener.
        Touch touch = touch_;
        if (!listener->onBegan(touch)) continue;
        claims_.push_back(listener);
        // A scroll view that sees touches first claims and lets the loop go on, even with
        // `swallow` set; a swallowing button on it then claims too and ends the loop, so both hold
        // the touch.
        if (listener->swallow && !listener->seesTouchesBeforeChildren) break;
    }
}

void InputDispatcher::touchMoved(Vec2 design) {
    if (!touchDown_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = design;
    const Node* scene = director_.getRunningScene();
    // Iterates a copy because onMoved may call cancelTouchForOthers(), which erases from claims_.
    // Visibility is not tested here: a claimer hidden during a drag still hears the moves.
    const TouchListeners claims = claims_;
    for (const auto& listener : claims) {
        if (!listener->onMoved || listener->node() == nullptr) continue;
        if (!attached(listener->node(), scene)) continue;
        // A claimer may have been cancelled by an earlier one (a scroll view taking a drag).
        if (std::find(claims_.begin(), claims_.end(), listener) == claims_.end()) continue;
        Touch touch = touch_;
        listener->onMoved(touch);
    }
}

void InputDispatcher::touchEnded(Vec2 design) {
    if (!touchDown_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = design;
    // The touch is closed and claims_ emptied before any callback runs, so a touchCancelled() from
    // inside one does nothing and no claimer hears both an end and a cancel.
    touchDown_ = false;
    const Node* scene = director_.getRunningScene();
    TouchListeners claims;
    claims.swap(claims_);
    for (const auto& listener : claims) {
        if (!listener->onEnded || listener->node() == nullptr) continue;
        if (!attached(listener->node(), scene)) continue;
        Touch touch = touch_;
        listener->onEnded(touch);
    }
}

void InputDispatcher::touchCancelled() {
    if (!touchDown_) return;
    touchDown_ = false;
    TouchListeners claims;
    claims.swap(claims_);
    for (const auto& listener : claims) {
        // Unlike moves and ends, a cancel also reaches a claimer whose node has left the scene, as
        // long as the listener still has its node.
        if (!listener->onCancelled || listener->node() == nullptr) continue;
        Touch touch = touch_;
        listener->onCancelled(touch);
    }
}

// All others leave claims_ before the first onCancelled runs, so a touchMoved() in progress finds
// them gone and skips them. touchDown_ stays true and the keeper goes on receiving the touch.
void InputDispatcher::cancelTouchForOthers(const TouchListener* keeper) {
    TouchListeners others;
    for (auto it = claims_.begin(); it != claims_.end();) {
        if (it->get() == keeper) {
            ++it;
        } else {
            others.push_back(*it);
            it = claims_.erase(it);
        }
    }
    for (const auto& listener : others) {
        if (!listener->onCancelled || listener->node() == nullptr) continue;
        Touch touch = touch_;
        listener->onCancelled(touch);
    }
}

bool InputDispatcher::offersTapAt(Vec2 design) const {
    const Node* scene = director_.getRunningScene();
    for (const auto& listener : listenersTopmostFirst(design)) {
        if (listener->offersTapAt && reachable(*listener, scene) && listener->offersTapAt(design))
            return true;
    }
    return false;
}

bool InputDispatcher::scrolled(Vec2 design, float lines) {
    const Node* scene = director_.getRunningScene();
    for (const auto& listener : listenersTopmostFirst(design)) {
        // A listener that returns false passes the wheel on to the next one below.
        if (!listener->onScroll || !reachable(*listener, scene)) continue;
        if (listener->onScroll(design, lines)) return true;
    }
    return false;
}

void InputDispatcher::keyReleased(KeyCode key) {
    // A focused field uses up Backspace and Enter; other keys, such as Back, still go to the key
    // listeners.
    if (focused_ != nullptr) {
        if (key == KeyCode::Backspace) {
            focused_->deleteBackward();
            return;
        }
        if (key == KeyCode::Enter) {
            focused_->pressReturn();
            return;
        }
    }
    const Scene* scene = director_.getRunningScene();
    if (scene == nullptr) return;
    std::vector<std::shared_ptr<KeyListener>> listeners;
    collectKeyListeners(*scene, listeners);
    for (const auto& listener : listeners) {
        if (!listener->onKeyReleased || listener->node() == nullptr) continue;
        // The running scene is read anew for each listener, so once a callback has switched scenes
        // the old scene's remaining listeners are skipped.
        if (!attached(listener->node(), director_.getRunningScene())) continue;
        listener->onKeyReleased(key);
    }
}

void InputDispatcher::textInput(const std::string& utf8) {
    if (focused_ != nullptr && !utf8.empty()) focused_->insertText(utf8);
}

void InputDispatcher::selectAllText() {
    if (focused_ != nullptr) focused_->selectAll();
}

void InputDispatcher::pasteText(const std::string& utf8) {
    if (focused_ != nullptr && !utf8.empty()) focused_->paste(utf8);
}

void InputDispatcher::setFocusedTextField(TextField* field) { focused_ = field; }

void InputDispatcher::forgetNode(const Node* node) {
    // Only addresses are compared; nothing is called on the field, which may be half destroyed by
    // now.
    if (focused_ != nullptr && static_cast<const Node*>(focused_) == node) focused_ = nullptr;
}

void InputDispatcher::reset() {
    // Drops everything silently: claimers get no onCancelled and the field no unfocus().
    touchDown_ = false;
    claims_.clear();
    focused_ = nullptr;
}

}  // namespace engine
