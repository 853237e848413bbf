#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Filled and outlined rectangles, given by two opposite corners in this node's space.
class DrawRect : public Node {
  public:
    static std::unique_ptr<DrawRect> create();

    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
    void drawRect(Vec2 origin, Vec2 destination, Color4B color, float lineWidth = 1);
    void clear() { rects_.clear(); }
    std::size_t rectCount() const { return rects_.size(); }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    struct Shape {
        Rect rect;
        Color4B color;
    };
    std::vector<Shape> rects_;
};

}  // namespace engine
