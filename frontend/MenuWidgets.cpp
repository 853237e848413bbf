/*
 * Builds a widget, sets it up and hands it to the parent node, which owns it from then on. The
 * returned raw pointer is for later changes only and must not be deleted or used after the parent
 * has dropped the child.
 */
#include "frontend/MenuWidgets.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace menuwidgets {

engine::Sprite* addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at, int z) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    return parent.addChild(std::move(sprite), z);
}

engine::Button* addButton(engine::Node& parent, const std::string& file, engine::Vec2 at,
                          std::uint8_t pressedOpacity, std::function<void(engine::Button*)> onTap,
                          const std::string& name, int z) {
    auto button = engine::Button::create(file);
    button->setPosition(at);
    // Zero skips the call, so the button keeps its default pressed look.
    if (pressedOpacity != 0) button->setPressedOpacity(pressedOpacity);
    button->setCallback(std::move(onTap));
    // An empty name leaves the button's name untouched.
    if (!name.empty()) button->setName(name);
    return parent.addChild(std::move(button), z);
}

engine::Label* addOutlinedLabel(engine::Node& parent, const std::string& text, float size,
                                engine::Size box, engine::Vec2 at) {
    // The text is centred both ways in the box.
    auto label = engine::Label::createWithTTF(text, kFont, size, box, engine::HAlign::Center,
                                              engine::VAlign::Center);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({124, 61, 11, 255}, 2);
    label->setPosition(at);
    return parent.addChild(std::move(label));
}

}  // namespace menuwidgets
