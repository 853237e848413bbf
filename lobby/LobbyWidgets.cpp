/*
 * Builds sprites and buttons for a parent node and measures nodes as they appear on screen. Each
 * builder sets up its widget fully, then moves it into the parent and hands back addChild()'s
 * plain pointer, so callers must not delete it.
 */
#include "lobby/LobbyWidgets.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace lobbywidgets {

engine::Sprite* addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at, int z) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    return parent.addChild(std::move(sprite), z);
}

engine::Button* addButton(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          std::uint8_t pressedOpacity, std::function<void(engine::Button*)> onTap,
                          const std::string& name, int tag) {
    auto button = engine::Button::create(file);
    button->setPosition(at);
    // Zero leaves the button's own pressed look untouched.
    if (pressedOpacity != 0) button->setPressedOpacity(pressedOpacity);
    button->setCallback(std::move(onTap));
    // An empty name, the default, leaves the button's name as created.
    if (!name.empty()) button->setName(name);
    button->setTag(tag);
    return parent.addChild(std::move(button));
}

engine::Size drawnSize(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return {size.width * node.getScaleX(), size.height * node.getScaleY()};
}

}  // namespace lobbywidgets
