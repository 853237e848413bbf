/*
 * Draws a background with a tick over it and flips the selected state when a touch begins and ends
 * inside the node. The constructor's touch listener sets pressed_ at the start; the end handler
 * clears it, flips selected_ and passes the new value to the callback, and draw reads selected_.
 * Moves are not handled, so a finger that leaves and comes back before lifting still toggles.
 */
#include "engine/ui/CheckBox.h"

#include <vector>

#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Picture.h"

namespace engine {
namespace {

bool hits(const Node& node, Vec2 world) {
    const Size size = node.getContentSize();
    return Rect{0, 0, size.width, size.height}.contains(node.convertToNodeSpace(world));
}

// Starts at the parent; callers test the box's own enabled_ separately.
bool ancestorsEnabled(const Node& node) {
    for (const Node* n = node.getParent(); n != nullptr; n = n->getParent()) {
        if (!n->isEnabled()) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& tick) {
    return std::make_unique<CheckBox>(background, tick);
}

CheckBox::CheckBox(const std::string& background, const std::string& tick)
    : backgroundFile_(background),
      tickFile_(tick),
      background_(picture::find(background, true)),
      tick_(picture::find(tick, true)) {
    setAnchorPoint({0.5f, 0.5f});
    Size size = background_ ? background_->originalSize : Size{0, 0};
    // The tick lends its size only when the background is missing or has no width.
    if (tick_ && size.width <= 0) size = tick_->originalSize;
    setContentSize(size);
    auto listener = TouchListener::create();
    listener->swallow = true;
    listener->onBegan = [this](Touch& touch) {
        if (!enabled_ || !ancestorsEnabled(*this) || !hits(*this, touch.location)) return false;
        pressed_ = true;
        return true;
    };
    listener->onEnded = [this](Touch& touch) {
        const bool wasPressed = pressed_;
        pressed_ = false;
        if (!wasPressed || !enabled_ || !hits(*this, touch.location)) return;
        // Flipped before the callback, so isSelected agrees with the argument, and flipped even
        // when no callback is set.
        selected_ = !selected_;
        if (callback_) {
            // The copy keeps the running function alive if the handler calls setCallback.
            Callback callback = callback_;
            callback(this, selected_);
        }
    };
    listener->onCancelled = [this](Touch&) { pressed_ = false; };
    listener->offersTapAt = [this](Vec2 point) {
        return enabled_ && ancestorsEnabled(*this) && hits(*this, point);
    };
    setTouchListener(std::move(listener));
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    if (displayed.a == 0) return;
    const Size box = getContentSize();
    auto drawLook = [&](const SpriteFrame& look) {
        const Size own = look.originalSize;
        // A 20 by 20 tick in a 50 by 50 box starts at (15, 15).
        const AffineTransform centred =
            world * AffineTransform::translation(
                        {(box.width - own.width) / 2, (box.height - own.height) / 2});
        std::vector<Vertex> vertices;
        picture::appendQuad(vertices, look, centred, displayed);
        renderer.drawTriangles(look.texture.get(), vertices);
    };
    // The background goes first so that the tick lies over it.
    if (background_) drawLook(*background_);
    if (selected_ && tick_) drawLook(*tick_);
}

}  // namespace engine
