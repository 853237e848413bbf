/*
 * Collects rectangles in node space and turns them all into one untextured triangle batch on each
 * draw. Outlines are stored as four filled bands, so they count as four in rectCount.
 */
#include "engine/scene/DrawRect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Picture.h"

namespace engine {
namespace {

Rect between(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

std::unique_ptr<DrawRect> DrawRect::create() { return std::make_unique<DrawRect>(); }

void DrawRect::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
    rects_.push_back({between(origin, destination), color});
}

void DrawRect::drawRect(Vec2 origin, Vec2 destination, Color4B color, float lineWidth) {
    const Rect r = between(origin, destination);
    // Half the shorter side is the limit: a 10 by 4 rectangle with line width 3 gets w = 2, so the
    // top and bottom bands fill it and the side bands have height 0.
    const float w = std::min({lineWidth, r.width / 2, r.height / 2});
    if (w <= 0) return;
    // Four bands that meet without overlapping, so a translucent outline stays even.
    rects_.push_back({{r.x, r.y, r.width, w}, color});
    rects_.push_back({{r.x, r.maxY() - w, r.width, w}, color});
    rects_.push_back({{r.x, r.y + w, w, r.height - 2 * w}, color});
    rects_.push_back({{r.maxX() - w, r.y + w, w, r.height - 2 * w}, color});
}

void DrawRect::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    if (rects_.empty() || displayed.a == 0) return;
    std::vector<Vertex> vertices;
    // Room for two triangles per rectangle.
    vertices.reserve(rects_.size() * 6);
    for (const Shape& shape : rects_) {
        picture::appendSolidQuad(vertices, shape.rect, world,
                                 picture::modulate(displayed, shape.color));
    }
    renderer.drawTriangles(nullptr, vertices);
}

}  // namespace engine
