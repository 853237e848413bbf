/*
 * Pushes its content rectangle, in world space, as the renderer's clip before the children are
 * drawn and pops it afterwards.
 */
#include "engine/scene/ClippingRect.h"

#include "engine/render/Renderer.h"

namespace engine {

std::unique_ptr<ClippingRect> ClippingRect::create(Size size) {
    auto node = std::make_unique<ClippingRect>();
    node->setContentSize(size);
    return node;
}

ClippingRect::ClippingRect() = default;

std::optional<Rect> ClippingRect::childClipRect() const {
    if (!clipping_) return std::nullopt;
    return worldBoundingBox();
}

void ClippingRect::beginChildren(Renderer& renderer, const AffineTransform& world) {
    // Remembers what was done at the start, so switching clipping while children draw cannot
    // unbalance the push and pop.
    pushed_ = clipping_;
    if (!pushed_) return;
    const Size size = getContentSize();
    renderer.pushClip(world.apply(Rect{0, 0, size.width, size.height}));
}

void ClippingRect::endChildren(Renderer& renderer, const AffineTransform&, Color4B) {
    if (pushed_) renderer.popClip();
    pushed_ = false;
}

}  // namespace engine
