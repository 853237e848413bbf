#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// Clips its children to its content rectangle (axis aligned in the world); children outside it
// take no touches either.
class ClippingRect : public Node {
  public:
    static std::unique_ptr<ClippingRect> create(Size size);
    ClippingRect();

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    std::optional<Rect> childClipRect() const override;

  protected:
    void beginChildren(Renderer& renderer, const AffineTransform& world) override;
    void endChildren(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    bool clipping_ = true;
    bool pushed_ = false;
};

}  // namespace engine
