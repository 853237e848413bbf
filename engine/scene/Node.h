#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class KeyListener;
class Renderer;
class Scene;
class TouchListener;

using ScheduleCallback = std::function<void(float dt)>;

// The scene graph's element. A parent owns its children; removal detaches a node at once and
// the director destroys it after the current step. Destroying a node stops its actions and
// unschedules its callbacks, so nothing calls into a dead node.
class Node {
  public:
    static constexpr int kNoTag = -1;
    static constexpr unsigned kRepeatForever = Scheduler::kRepeatForever;

    static std::unique_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- Hierarchy -----------------------------------------------------------------------
    // Hands the child over; the pointer stays valid until the child is removed. Children draw
    // by local z, ties in the order they were added.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZOrder = 0, int tag = kNoTag) {
        T* raw = child.get();
        if (raw != nullptr) adoptChild(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZOrder, const std::string& name) {
        T* raw = addChild(std::move(child), localZOrder, kNoTag);
        if (raw != nullptr) raw->setName(name);
        return raw;
    }
    Node* getParent() const { return parent_; }
    // In draw order. A copy, so callers may change the tree while walking it.
    virtual std::vector<Node*> getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(std::string_view name) const;
    // Detaches at once (no more drawing, ticking or touches; actions and timers of the whole
    // subtree stop); destroyed after the current step.
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeChildByName(std::string_view name);
    virtual void removeAllChildren();
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;
    // Attached (through its parents) to the director's running scene.
    bool isInRunningScene() const;
    // Visible, and so are all its ancestors.
    bool isVisibleInTree() const;

    // --- Geometry (parent space, design units) ----------------------------------------------
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Fraction of the content size that sits on the position and that scale and rotation turn
    // about.
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size) { contentSize_ = size; }
    virtual Size getContentSize() const { return contentSize_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX, scaleY_ = scaleY; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    // When set, the position is where the bottom left corner goes (anchor still turns/scales).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle's bounds in parent space, and in world space.
    Rect getBoundingBox() const;
    Rect worldBoundingBox() const;

    // --- Look ------------------------------------------------------------------------------
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // 0..255; multiplies down the tree.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    // Tint; multiplies down the tree.
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Widgets that can be switched off say so; automation skips disabled subtrees.
    virtual bool isEnabled() const { return true; }
    // The picture file or sprite frame name shown, if any (automation matches on it).
    virtual std::string getFileName() const { return {}; }

    // --- Actions ---------------------------------------------------------------------------
    // Starts at once (captures start values now); first stepped in the next director step.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    // The first running action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Scheduling (director clock; see Scheduler) ---------------------------------------
    void schedule(const std::string& key, ScheduleCallback callback, double interval = 0,
                  unsigned repeat = kRepeatForever, double delay = 0);
    void scheduleOnce(const std::string& key, ScheduleCallback callback, double delay);
    // Every step, under the key "update".
    void scheduleUpdate(ScheduleCallback callback);
    void unscheduleUpdate();
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;
    // Holds this node's actions and callbacks (not its children's) where they are, new ones
    // included, until resume(); time spent paused does not count towards them.
    void pause();
    void resume();
    bool isPaused() const;

    // --- Input -----------------------------------------------------------------------------
    void setTouchListener(std::shared_ptr<TouchListener> listener);
    TouchListener* getTouchListener() const { return touchListener_.get(); }
    void setKeyListener(std::shared_ptr<KeyListener> listener);
    KeyListener* getKeyListener() const { return keyListener_.get(); }
    // For dispatchers, which keep a listener alive while they call it.
    const std::shared_ptr<TouchListener>& touchListenerHandle() const { return touchListener_; }
    const std::shared_ptr<KeyListener>& keyListenerHandle() const { return keyListener_; }

    // --- Drawing and traversal (for the director, the input dispatcher, automation) --------
    // Draws this node as a root.
    void visit(Renderer& renderer);
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               Color3B parentColor);
    // World rectangle outside which this node's children are neither drawn nor touched.
    virtual std::optional<Rect> childClipRect() const { return std::nullopt; }
    // The real children in draw order (containers such as ScrollView show theirs through
    // getChildren()).
    std::vector<Node*> childrenInDrawOrder() const;

  protected:
    virtual void adoptChild(std::unique_ptr<Node> child, int localZOrder, int tag);
    // Emits this node's own triangles. `world` maps content space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {}
    // Around the children: clipping nodes push and pop their clip here.
    virtual void beginChildren(Renderer& renderer, const AffineTransform& world) {}
    virtual void endChildren(Renderer& renderer, const AffineTransform& world, Color4B displayed) {}
    // Detaches a child and hands it to the director for release.
    void detachChild(Node* child);

  private:
    void sortChildren() const;
    // Stops actions and timers of this node and its subtree.
    void cleanup();

    Node* parent_ = nullptr;
    mutable std::vector<std::unique_ptr<Node>> children_;
    mutable bool childrenSorted_ = true;
    std::uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = colors::kWhite;
    int localZ_ = 0;
    int tag_ = kNoTag;
    std::string name_;

    std::shared_ptr<TouchListener> touchListener_;
    std::shared_ptr<KeyListener> keyListener_;
};

}  // namespace engine
