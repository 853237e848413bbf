/*
 * Shows a percentage as a pie-shaped part of a picture. setPercentage and the direction flag only
 * store state; at each draw, fan rebuilds the triangles from them and draw passes the result to
 * the renderer with the picture's texture.
 */
#include "engine/ui/ProgressRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Picture.h"

namespace engine {

std::unique_ptr<ProgressRing> ProgressRing::create(const std::string& picture) {
    return std::make_unique<ProgressRing>(picture);
}

ProgressRing::ProgressRing(const std::string& picture)
    : file_(picture), frame_(picture::find(picture, true)) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(frame_ ? frame_->originalSize : Size{0, 0});
}

void ProgressRing::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

std::vector<Vertex> ProgressRing::fan(const AffineTransform& world, Color4B color) const {
    std::vector<Vertex> vertices;
    if (!frame_ || percent_ <= 0) return vertices;
    const Rect r = picture::drawnRect(*frame_);
    if (r.width <= 0 || r.height <= 0) return vertices;
    const Vec2 centre = r.center();
    const float halfW = r.width / 2, halfH = r.height / 2;
    // Negating dx sends the sweep to the left. Texture coordinates come from the mirrored point,
    // so the picture itself is not flipped.
    const float mirror = reverse_ ? -1.0f : 1.0f;

    // Where the ray at `degrees` (clockwise from twelve o'clock) leaves the rectangle.
    auto edgePoint = [&](double degrees) {
        const double radians = degrees * std::numbers::pi / 180;
        const double dx = std::sin(radians) * mirror, dy = std::cos(radians);
        // Distances along the ray to a vertical and a horizontal side; the nearer one is the exit.
        // A ray parallel to a side gets 1e30 and so drops out: in a 100 by 60 rectangle at 90
        // degrees, tx is 50 and ty 1e30, which gives the middle of the right side.
        const double tx = std::fabs(dx) > 1e-9 ? halfW / std::fabs(dx) : 1e30;
        const double ty = std::fabs(dy) > 1e-9 ? halfH / std::fabs(dy) : 1e30;
        const double t = std::min(tx, ty);
        return Vec2{centre.x + static_cast<float>(dx * t), centre.y + static_cast<float>(dy * t)};
    };
    auto vertex = [&](Vec2 p) {
        const Vec2 fraction{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        return Vertex{world.apply(p), picture::uvAt(*frame_, fraction), color};
    };

    const double sweep = 3.6 * percent_;
    // Corners split the sweep so every triangle has its outer edge on one side of the picture.
    const double corner = std::atan2(halfW, halfH) * 180 / std::numbers::pi;
    // For a square the corner angle is 45, so 50 % (180 degrees) gives 0, 45, 135, 180 and three
    // triangles.
    std::vector<double> angles{0};
    for (double a : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        if (a > 0 && a < sweep) angles.push_back(a);
    }
    angles.push_back(sweep);
    const Vertex middle = vertex(centre);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        vertices.push_back(middle);
        vertices.push_back(vertex(edgePoint(angles[i])));
        vertices.push_back(vertex(edgePoint(angles[i + 1])));
    }
    return vertices;
}

void ProgressRing::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    if (displayed.a == 0) return;
    const std::vector<Vertex> vertices = fan(world, displayed);
    // fan returns triangles only when frame_ is set, so a non-empty list makes the dereference
    // valid.
    if (!vertices.empty()) renderer.drawTriangles(frame_->texture.get(), vertices);
}

}  // namespace engine
