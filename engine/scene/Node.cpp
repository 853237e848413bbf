/*
 * Implements the scene tree: ownership of children, placement, inherited colour and opacity, and
 * the drawing walk. A parent owns its children, while parent pointers and listener back pointers
 * own nothing. Actions, timers and input are kept by the Director's managers under the node's
 * address, so the destructor has to remove them. Child order is sorted lazily: adding a child or
 * changing its z only clears a flag, and lookups and visits sort when they need to. World
 * transforms and displayed colours are not cached but computed from the parent chain.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Counts across all nodes, so arrival numbers are unique and grow with each adoption.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Multiplies two bytes as fractions of 255, rounding to nearest: 50 by 50 gives (2500 + 127) / 255
// = 10, where plain division would give 9. 255 leaves the other value unchanged and 0 gives 0.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

}  // namespace

std::unique_ptr<Node> Node::create() { return std::make_unique<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director& director = Director::instance();
    // A later node at this address must not start out paused.
    if (isPaused()) resume();
    // The managers know this node by its address, so nothing may stay registered under it once the
    // memory is released.
    director.actions().removeAllActionsFromTarget(this);
    director.scheduler().unscheduleAll(this);
    director.input().forgetNode(this);
    // Listeners are shared and can outlive the node, so their back pointer is cleared.
    if (touchListener_) touchListener_->node_ = nullptr;
    if (keyListener_) keyListener_->node_ = nullptr;
    // Children go while this node is still whole.
    children_.clear();
}

// --- Hierarchy ------------------------------------------------------------------------------

void Node::adoptChild(std::unique_ptr<Node> child, int localZOrder, int tag) {
    if (!child || child.get() == this) return;
    child->parent_ = this;
    child->localZ_ = localZOrder;
    // With kNoTag the child keeps the tag it already has.
    if (tag != kNoTag) child->tag_ = tag;
    // A child that is added again gets a new number and so goes behind its equal-z siblings in the
    // order, drawn after them.
    child->arrival_ = nextArrival();
    children_.push_back(std::move(child));
    childrenSorted_ = false;
}

// Orders by z first and arrival second: z -1 with arrival 5 comes before z 0 with arrival 2.
// Callable on a const node because the order is settled on demand.
void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// Returns a separate list of non-owning pointers, so adding or removing children does not disturb
// a loop over it; a pointer is valid only as long as its node.
std::vector<Node*> Node::childrenInDrawOrder() const {
    sortChildren();
    std::vector<Node*> list;
    list.reserve(children_.size());
    for (const auto& child : children_) list.push_back(child.get());
    return list;
}

std::vector<Node*> Node::getChildren() const { return childrenInDrawOrder(); }

// When several direct children share the tag, the first in draw order wins. Grandchildren are not
// searched.
Node* Node::getChildByTag(int tag) const {
    sortChildren();
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    sortChildren();
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // The parent holds the order, so its flag is the one to clear; the sort itself waits until the
    // order is next needed.
    if (parent_ != nullptr) parent_->childrenSorted_ = false;
}

// Stops actions and scheduled callbacks for the whole subtree, but leaves listeners and the child
// links in place.
void Node::cleanup() {
    Director& director = Director::instance();
    director.actions().removeAllActionsFromTarget(this);
    director.scheduler().unscheduleAll(this);
    for (const auto& child : children_) child->cleanup();
}

// The child leaves the list and loses its parent before cleanup runs, so by then it is no longer
// part of this tree. Ownership then moves to the Director, and callers should not count on the
// pointer afterwards. A pointer that is not a direct child is ignored.
void Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->cleanup();
    Director::instance().releaseLater(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_ != nullptr) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (child != nullptr && child->parent_ == this) {
        detachChild(child);
    } else if (child != nullptr && child->parent_ != nullptr) {
        // A container (scroll view) asked about a child that lives in its inner node.
        child->parent_->detachChild(child);
    }
}

void Node::removeChildByTag(int tag) { removeChild(getChildByTag(tag)); }

void Node::removeChildByName(std::string_view name) { removeChild(getChildByName(name)); }

// Takes children from the back, so no remaining element has to shift, and reads the list afresh on
// each round.
void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.back().get());
}

// Climbs to the root of the tree; the result is null when that root is not a Scene, as for a
// detached branch.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

// Compares ancestors with the running scene itself, so a node in some other scene gives false.
bool Node::isInRunningScene() const {
    Scene* running = Director::instance().getRunningScene();
    if (running == nullptr) return false;
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (node == running) return true;
    }
    return false;
}

// A single hidden ancestor is enough to hide the node. This checks flags only, not whether the
// node is on screen or in a scene.
bool Node::isVisibleInTree() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->visible_) return false;
    }
    return true;
}

// --- Geometry -------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    const Size size = getContentSize();
    // The anchor is stored as a fraction of the size; here it becomes an offset in node units.
    const Vec2 anchorPoints{anchor_.x * size.width, anchor_.y * size.height};
    Vec2 position = position_;
    // Adding the offset cancels the final shift, so an unscaled, unrotated node has its (0, 0)
    // corner at the position. Rotation and scale still turn about the anchor.
    if (ignoreAnchorForPosition_) position = position + anchorPoints;
    AffineTransform transform = AffineTransform::translation(position);
    if (rotation_ != 0) transform = transform * AffineTransform::rotation(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) {
        transform = transform * AffineTransform::scaling(scaleX_, scaleY_);
    }
    // The rightmost factor applies first: shift the anchor to the origin, scale, rotate, then move
    // to the position. For a 100 by 50 node with anchor (0.5, 0.5), scale 2, no rotation and
    // position (10, 20), corner (0, 0) becomes (-50, -25), then (-100, -50), then (-90, -30).
    return transform * AffineTransform::translation({-anchorPoints.x, -anchorPoints.y});
}

// Each ancestor's transform is multiplied on the left, so points pass from this node outwards to
// the root. The cost grows with depth on every call.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        transform = node->nodeToParentTransform() * transform;
    }
    return transform;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
    const Size size = getContentSize();
    return nodeToParentTransform().apply(Rect{0, 0, size.width, size.height});
}

// Unlike getBoundingBox, which stops at the parent's space, this goes through the whole parent
// chain.
Rect Node::worldBoundingBox() const {
    const Size size = getContentSize();
    return nodeToWorldTransform().apply(Rect{0, 0, size.width, size.height});
}

// --- Look -----------------------------------------------------------------------------------

std::uint8_t Node::getDisplayedOpacity() const {
    // Every ancestor scales the value down: 128 under a parent at 128 shows as 64.
    std::uint8_t opacity = opacity_;
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        opacity = multiply(opacity, node->opacity_);
    }
    return opacity;
}

Color3B Node::getDisplayedColor() const {
    Color3B color = color_;
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        color = multiply(color, node->color_);
    }
    return color;
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Director::instance().actions().addAction(std::move(action), this);
}

void Node::stopAllActions() { Director::instance().actions().removeAllActionsFromTarget(this); }

// An action that belongs to another node is left running.
void Node::stopAction(Action* action) {
    if (action != nullptr && action->getTarget() == this) {
        Director::instance().actions().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) { Director::instance().actions().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::instance().actions().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().actions().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actions().numberOfRunningActions(this);
}

// --- Scheduling -----------------------------------------------------------------------------

void Node::schedule(const std::string& key, ScheduleCallback callback, double interval,
                    unsigned repeat, double delay) {
    Director::instance().scheduler().schedule(this, key, std::move(callback), interval, repeat,
                                              delay);
}

void Node::scheduleOnce(const std::string& key, ScheduleCallback callback, double delay) {
    Director::instance().scheduler().scheduleOnce(this, key, std::move(callback), delay);
}

// Uses the ordinary key "update", so schedule, unschedule and isScheduled with that key refer to
// the same entry.
void Node::scheduleUpdate(ScheduleCallback callback) { schedule("update", std::move(callback)); }

void Node::unscheduleUpdate() { unschedule("update"); }

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

// Timers and actions are paused together, for this node only; children are not touched. isPaused
// asks the action manager alone, so both need to stay in step.
void Node::pause() {
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actions().pauseTarget(this);
}

void Node::resume() {
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    director.actions().resumeTarget(this);
}

bool Node::isPaused() const { return Director::instance().actions().isTargetPaused(this); }

// --- Input ----------------------------------------------------------------------------------

void Node::setTouchListener(std::shared_ptr<TouchListener> listener) {
    // The old listener is released from the node before the new one is attached, so setting the
    // same listener again still ends with it pointing here. Passing null just detaches.
    if (touchListener_) touchListener_->node_ = nullptr;
    touchListener_ = std::move(listener);
    if (touchListener_) touchListener_->node_ = this;
}

void Node::setKeyListener(std::shared_ptr<KeyListener> listener) {
    if (keyListener_) keyListener_->node_ = nullptr;
    keyListener_ = std::move(listener);
    if (keyListener_) keyListener_->node_ = this;
}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer) {
    AffineTransform parent;
    std::uint8_t opacity = 255;
    Color3B color = colors::kWhite;
    // A walk may start below the root, so the parent's accumulated state is fetched first. Without
    // a parent, 255 and white are neutral in the multiplications that follow.
    if (parent_ != nullptr) {
        parent = parent_->nodeToWorldTransform();
        opacity = parent_->getDisplayedOpacity();
        color = parent_->getDisplayedColor();
    }
    visit(renderer, parent, opacity, color);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                 std::uint8_t parentOpacity, Color3B parentColor) {
    // Returning here skips the whole subtree and both child hooks.
    if (!visible_) return;
    // The inherited state is passed down as arguments, so children do not have to climb the parent
    // chain again.
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    const std::uint8_t opacity = multiply(opacity_, parentOpacity);
    const Color3B color = multiply(color_, parentColor);
    const Color4B displayed{color.r, color.g, color.b, opacity};
    // Must come before the loops, which rely on negative z values being at the front.
    sortChildren();
    beginChildren(renderer, world);
    std::size_t i = 0;
    // Children with negative z are drawn behind this node's own content and the rest over it: with
    // z values -1, 0 and 3, the order is -1, the node, 0, 3.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(renderer, world, opacity, color);
    }
    draw(renderer, world, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, opacity, color);
    // Pairs with beginChildren, so an override can undo what it set up; the node's own draw also
    // falls between the two.
    endChildren(renderer, world, displayed);
}

}  // namespace engine
