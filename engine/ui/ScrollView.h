#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/ClippingRect.h"

namespace engine {

// A vertical scroll view: the content size is the view; children go into an inner container
// that the finger drags up and down (a drag that starts on a button takes the touch from it).
// Anchor (0, 0).
class ScrollView : public ClippingRect {
  public:
    static std::unique_ptr<ScrollView> create(Size viewSize = {0, 0});
    ScrollView();

    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_; }
    // The container's bottom-left corner in the view's space (y <= 0 once it is taller).
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    // 0 = top, 100 = bottom.
    void jumpToPercentVertical(float percent);
    float getScrolledPercentVertical() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarEnabled(bool enabled) { barEnabled_ = enabled; }
    void setScrollBarColor(Color3B color) { barColor_ = color; }
    void setScrollBarOpacity(std::uint8_t opacity) { barOpacity_ = opacity; }
    void setScrollBarWidth(float width) { barWidth_ = width; }
    // Off: the bar stays visible; on: it shows only while the content moves.
    void setScrollBarAutoHide(bool autoHide) { barAutoHide_ = autoHide; }
    bool isScrollBarVisible() const;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const override { return enabled_; }
    bool isDragging() const { return dragging_; }

    void setContentSize(Size size) override;
    std::vector<Node*> getChildren() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(std::string_view name) const override;
    void removeAllChildren() override;

  protected:
    void adoptChild(std::unique_ptr<Node> child, int localZOrder, int tag) override;
    void endChildren(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    float minY() const;
    float maxY() const { return minY() < 0 ? 0 : minY(); }
    float clampedY(float y) const;
    void moveBy(float dy);
    void settle(float dt);

    Node* container_ = nullptr;
    bool bounce_ = false;
    bool enabled_ = true;
    bool dragging_ = false;
    bool moved_ = false;
    float velocity_ = 0;
    bool barEnabled_ = true;
    bool barAutoHide_ = true;
    Color3B barColor_{128, 128, 128};
    std::uint8_t barOpacity_ = 160;
    float barWidth_ = 6;
};

}  // namespace engine
