/*
 * Draws a picture for the button's state and turns a touch that begins and ends inside the node
 * into a call of the stored callback. The touch listener's handlers move pressed_ through began,
 * moved, ended and cancelled, and draw reads pressed_ and enabled_ to choose the look.
 * loadTextures takes the node's size from the normal picture; that size is both the hit area and
 * the box the looks are centred in.
 */
#include "engine/ui/Button.h"

#include <vector>

#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Picture.h"

namespace engine {

std::unique_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    return std::make_unique<Button>(normal, pressed, disabled);
}

Button::Button(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    setAnchorPoint({0.5f, 0.5f});
    loadTextures(normal, pressed, disabled);
    auto listener = TouchListener::create();
    listener->swallow = true;
    listener->onBegan = [this](Touch& touch) {
        if (!enabled_ || !ancestorsEnabled() || !hit(touch.location)) return false;
        pressed_ = true;
        return true;
    };
    // Sliding off drops the pressed state and sliding back restores it.
    listener->onMoved = [this](Touch& touch) { pressed_ = hit(touch.location); };
    // pressed_ is cleared before the callback runs, so a handler that asks isPressed gets false.
    listener->onEnded = [this](Touch& touch) {
        const bool wasPressed = pressed_;
        pressed_ = false;
        if (!wasPressed || !enabled_ || !hit(touch.location) || !callback_) return;
        // The handler may replace the callback; keep this one alive while it runs.
        Callback callback = callback_;
        callback(this);
    };
    listener->onCancelled = [this](Touch&) { pressed_ = false; };
    listener->offersTapAt = [this](Vec2 point) {
        return enabled_ && ancestorsEnabled() && hit(point);
    };
    setTouchListener(std::move(listener));
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normalFile_ = normal;
    pressedFile_ = pressed;
    disabledFile_ = disabled;
    normal_ = picture::find(normal, true);
    pressedLook_ = picture::find(pressed, true);
    disabled_ = picture::find(disabled, true);
    // Without a normal picture the node has no area, even if the other pictures were found.
    setContentSize(normal_ ? normal_->originalSize : Size{0, 0});
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Otherwise a button without a disabled picture would go on showing its pressed look.
    if (!enabled) pressed_ = false;
}

void Button::setSwallowTouches(bool swallow) {
    if (TouchListener* listener = getTouchListener()) listener->swallow = swallow;
}

bool Button::hit(Vec2 world) const {
    const Size size = getContentSize();
    return Rect{0, 0, size.width, size.height}.contains(convertToNodeSpace(world));
}

// Starts at the parent, so callers test the button's own enabled_ as well.
bool Button::ancestorsEnabled() const {
    for (const Node* node = getParent(); node != nullptr; node = node->getParent()) {
        if (!node->isEnabled()) return false;
    }
    return true;
}

// A disabled picture wins over the pressed one; where the wanted picture is missing, the normal
// one stands in.
void Button::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    const std::optional<SpriteFrame>* look = &normal_;
    if (!enabled_ && disabled_) {
        look = &disabled_;
    } else if (pressed_ && pressedLook_) {
        look = &pressedLook_;
    }
    if (!*look) return;
    Color4B color = displayed;
    if (pressed_ && pressedOpacity_)
        color.a = picture::modulate(color, {255, 255, 255, *pressedOpacity_}).a;
    if (color.a == 0) return;
    // Looks of another size sit centred on the normal one.
    const Size box = getContentSize();
    const Size own = (*look)->originalSize;
    // A 120 by 50 look in a 100 by 40 box is shifted by (-10, -5), so it overhangs equally on
    // opposite sides.
    const AffineTransform centred =
        world *
        AffineTransform::translation({(box.width - own.width) / 2, (box.height - own.height) / 2});
    std::vector<Vertex> vertices;
    picture::appendQuad(vertices, **look, centred, color);
    renderer.drawTriangles((*look)->texture.get(), vertices);
}

}  // namespace engine
