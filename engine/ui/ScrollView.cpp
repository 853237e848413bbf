/*
 * Scrolls children vertically by moving one inner container inside a clipped view. The container's
 * y runs from minY, where the top shows, to maxY, where the bottom shows. A touch sets dragging_,
 * moves go through moveBy and record velocity_, and the release schedules settle, which glides on
 * or springs back until the content rests. Whatever else takes over the position while settle may
 * be running, such as a jump or the wheel, unschedules it first, or the glide would carry the
 * content on from there.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Picture.h"

namespace engine {
namespace {

// How far (design units) a finger must move before the view takes the touch as a drag.
constexpr float kDragThreshold = 10;
// Dragging past the ends moves the content at this fraction of the finger's speed.
constexpr float kOverscrollResistance = 0.5f;
constexpr char kSettleKey[] = "ScrollView.settle";
// One notch of the mouse wheel, in design units: about a third of a list row.
constexpr float kWheelStep = 60;

// Starts at the node itself, so the view's own enabled_ counts too.
bool ancestorsEnabled(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isEnabled()) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<ScrollView> ScrollView::create(Size viewSize) {
    auto view = std::make_unique<ScrollView>();
    view->setContentSize(viewSize);
    return view;
}

ScrollView::ScrollView() {
    auto container = Node::create();
    container_ = container.get();
    // The base version is named because this class's adoptChild would add the container to itself.
    // The base takes ownership; container_ is only a plain pointer to it.
    Node::adoptChild(std::move(container), 0, kNoTag);

    auto listener = TouchListener::create();
    listener->swallow = true;
    listener->seesTouchesBeforeChildren = true;
    listener->onBegan = [this](Touch& touch) {
        if (!ancestorsEnabled(*this)) return false;
        const Size view = getContentSize();
        if (!Rect{0, 0, view.width, view.height}.contains(convertToNodeSpace(touch.location))) {
            return false;
        }
        dragging_ = true;
        moved_ = false;
        velocity_ = 0;
        // A finger put down stops a running glide or spring-back where it is.
        unschedule(kSettleKey);
        return true;
    };
    listener->onMoved = [this](Touch& touch) {
        if (!dragging_) return;
        if (!moved_) {
            // Measured from the start of the touch, so slow small moves add up: a travel of (6, 8)
            // is exactly 10 and starts the drag, while (6, 7) is about 9.2 and does not.
            const Vec2 travel = touch.location - touch.startLocation;
            if (std::hypot(travel.x, travel.y) < kDragThreshold) return;
            moved_ = true;
            // From now on the drag is ours: the button under the finger lets go.
            Director::instance().input().cancelTouchForOthers(getTouchListener());
        }
        // Both points are converted to the view's space, so the content follows the finger in the
        // view's own units even when the view is scaled.
        const float dy =
            convertToNodeSpace(touch.location).y - convertToNodeSpace(touch.previousLocation).y;
        moveBy(dy);
        // Only the latest move counts: 8 units with a frame interval of 1/60 give a speed of 480.
        velocity_ = dy / static_cast<float>(Director::instance().frameInterval());
    };
    auto release = [this](Touch&) {
        if (!dragging_) return;
        dragging_ = false;
        if (!moved_) velocity_ = 0;
        // Scheduled even when the finger did not drag, so a spring-back that the touch interrupted
        // is finished.
        schedule(kSettleKey, [this](float dt) { settle(dt); });
    };
    listener->onEnded = release;
    listener->onCancelled = release;
    listener->onScroll = [this](Vec2 point, float lines) {
        if (!ancestorsEnabled(*this) || dragging_) return false;
        const Size view = getContentSize();
        if (!Rect{0, 0, view.width, view.height}.contains(convertToNodeSpace(point))) return false;
        if (container_->getContentSize().height <= view.height) return false;
        // The wheel turned away from the player shows what is above: the content moves down.
        unschedule(kSettleKey);
        velocity_ = 0;
        // The result is clamped whatever bounce_ says, so the wheel stops at the ends.
        container_->setPositionY(clampedY(container_->getPositionY() - lines * kWheelStep));
        return true;
    };
    setTouchListener(std::move(listener));
}

void ScrollView::setContentSize(Size size) {
    // The base call comes first because clampedY below reads the new view height.
    ClippingRect::setContentSize(size);
    if (container_ == nullptr) return;
    const Size inner = container_->getContentSize();
    // A container without a size takes the view's size. Later changes keep its size and only pull
    // its position into the new range.
    if (inner.height <= 0 && inner.width <= 0) {
        container_->setContentSize(size);
        container_->setPosition(0, 0);
    } else {
        container_->setPositionY(clampedY(container_->getPositionY()));
    }
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    const Size old = container_->getContentSize();
    // Keep what is shown at the top where it is.
    const float fromTop = container_->getPositionY() + old.height - view.height;
    // With a view of 300, an old height of 1000 and y = -500, 200 units are hidden above. Growing
    // to 1200 gives y = 300 + 200 - 1200 = -700, which again hides 200. The size is set before the
    // position because clampedY reads it.
    container_->setContentSize({std::max(size.width, view.width), size.height});
    container_->setPositionY(clampedY(view.height + fromTop - size.height));
}

Size ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 position) {
    container_->setPosition(position.x, clampedY(position.y));
}

Vec2 ScrollView::getInnerContainerPosition() const { return container_->getPosition(); }

// A view of 300 over content of 1000 gives -700, with maxY at 0. Content of 200 gives 100 for both
// ends, which pins short content to the top and keeps the lower bound of clampedY from exceeding
// the upper one.
float ScrollView::minY() const {
    return getContentSize().height - container_->getContentSize().height;
}

float ScrollView::clampedY(float y) const { return std::clamp(y, minY(), maxY()); }

void ScrollView::jumpToTop() {
    unschedule(kSettleKey);
    container_->setPositionY(minY());
}

void ScrollView::jumpToBottom() {
    unschedule(kSettleKey);
    container_->setPositionY(maxY());
}

void ScrollView::jumpToPercentVertical(float percent) {
    unschedule(kSettleKey);
    const float t = std::clamp(percent, 0.0f, 100.0f) / 100;
    // With a range of -700 to 0, 25 percent puts the container at -525.
    container_->setPositionY(minY() + (maxY() - minY()) * t);
}

float ScrollView::getScrolledPercentVertical() const {
    const float range = maxY() - minY();
    // Content that fits has no range to divide by and counts as being at the top.
    if (range <= 0) return 0;
    return std::clamp((container_->getPositionY() - minY()) / range, 0.0f, 1.0f) * 100;
}

bool ScrollView::isScrollBarVisible() const {
    if (!barEnabled_ || container_->getContentSize().height <= getContentSize().height) {
        return false;
    }
    // With auto-hide on, a resting finger is enough to show the bar, and so is a scheduled settle.
    return !barAutoHide_ || dragging_ || isScheduled(kSettleKey);
}

void ScrollView::moveBy(float dy) {
    const float y = container_->getPositionY();
    float next = y + dy;
    if (next < minY() || next > maxY()) {
        // With bounce the whole step is halved once it would cross an end: from y = -10, a step of
        // 30 with the end at 0 lands on 5. Without bounce it stops at 0.
        next = bounce_ ? y + dy * kOverscrollResistance : clampedY(next);
    }
    container_->setPositionY(next);
}

// Runs while scheduled and does one thing per call: spring back when outside the range, stop when
// slow, or glide.
void ScrollView::settle(float dt) {
    const float y = container_->getPositionY();
    const float inside = clampedY(y);
    if (y != inside) {
        // Springs back over about a quarter of a second.
        const float next = y + (inside - y) * std::min(1.0f, dt * 12);
        // At dt = 1/60 a step covers a fifth of the remaining distance. The last half unit is
        // snapped, so the equality test below can succeed and end the schedule.
        container_->setPositionY(std::fabs(inside - next) < 0.5f ? inside : next);
        velocity_ = 0;
        if (container_->getPositionY() == inside) unschedule(kSettleKey);
        return;
    }
    if (std::fabs(velocity_) < 5) {
        velocity_ = 0;
        unschedule(kSettleKey);
        return;
    }
    moveBy(velocity_ * dt);
    // The power of dt makes the slowing independent of the frame rate: after one second 5 % is
    // left, so 480 becomes 24.
    velocity_ *= std::pow(0.05f, dt);
    // Without bounce, a glide that reaches an end loses its speed here, and the next call
    // unschedules settle.
    if (!bounce_ && container_->getPositionY() == clampedY(container_->getPositionY()) &&
        (container_->getPositionY() == minY() || container_->getPositionY() == maxY())) {
        velocity_ = 0;
    }
}

// Child access is forwarded to the container, so callers see the nodes they added and not the
// container.
std::vector<Node*> ScrollView::getChildren() const { return container_->getChildren(); }

Node* ScrollView::getChildByTag(int tag) const { return container_->getChildByTag(tag); }

Node* ScrollView::getChildByName(std::string_view name) const {
    return container_->getChildByName(name);
}

void ScrollView::removeAllChildren() { container_->removeAllChildren(); }

void ScrollView::adoptChild(std::unique_ptr<Node> child, int localZOrder, int tag) {
    container_->addChild(std::move(child), localZOrder, tag);
}

void ScrollView::endChildren(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    if (isScrollBarVisible()) {
        const Size view = getContentSize();
        const float inner = container_->getContentSize().height;
        // A view of 300 over content of 1000 gives a bar of 90, and long content still leaves 20.
        // At 50 percent the travel of 210 puts the bar's top at 195.
        const float length = std::max(20.0f, view.height * view.height / inner);
        const float travel = view.height - length;
        const float top = view.height - travel * getScrolledPercentVertical() / 100;
        const Color4B color =
            picture::modulate(displayed, {barColor_.r, barColor_.g, barColor_.b, barOpacity_});
        std::vector<Vertex> vertices;
        picture::appendSolidQuad(
            vertices, {view.width - barWidth_ - 2, top - length, barWidth_, length}, world, color);
        renderer.drawTriangles(nullptr, vertices);
    }
    ClippingRect::endChildren(renderer, world, displayed);
}

}  // namespace engine
