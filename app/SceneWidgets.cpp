/*
 * Builds the small pieces that scenes share: sprites, buttons, outlined labels and a blinking
 * loading dot. The add functions create a node, set it up and move it into the parent, returning a
 * plain pointer for further changes while the parent owns it. The make and blink functions instead
 * return ownership to the caller.
 */
#include "app/SceneWidgets.h"

#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace scenewidgets {

float scaleFactorFor(engine::Size frameSize) {
    // Both tests are strict: a height of 1280 gives 1, 768 gives 0.5 and 320 gives 0.25.
    return frameSize.height > 768 ? 1.0f : frameSize.height > 320 ? 0.5f : 0.25f;
}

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
    // Zero means the button keeps its own pressed opacity; an empty name and kNoTag likewise leave
    // those settings alone.
    if (pressedOpacity != 0) button->setPressedOpacity(pressedOpacity);
    button->setCallback(std::move(onTap));
    if (!name.empty()) button->setName(name);
    if (tag != engine::Node::kNoTag) button->setTag(tag);
    return parent.addChild(std::move(button));
}

// Returns the label unattached, for callers that place it themselves; addOutlinedLabel attaches
// it.
std::unique_ptr<engine::Label> makeOutlinedLabel(const std::string& text, float size,
                                                 engine::Size box) {
    auto label = engine::Label::createWithTTF(text, kFont, size, box, engine::HAlign::Center,
                                              engine::VAlign::Center);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline(kOutlineBrown, 2);
    return label;
}

engine::Label* addOutlinedLabel(engine::Node& parent, const std::string& text, float size,
                                engine::Size box, engine::Vec2 at) {
    auto label = makeOutlinedLabel(text, size, box);
    label->setPosition(at);
    return parent.addChild(std::move(label));
}

// Counts the node's own scale only, not that of its parents.
engine::Size drawnSize(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return {size.width * node.getScaleX(), size.height * node.getScaleY()};
}

// Meant for indexes 0 to 2. Each cycle lasts before + 0.3 + 0.3 + after = 1.8 seconds whatever the
// index, so dots started together stay in step, lighting up at 0, 0.6 and 1.2 seconds.
std::unique_ptr<engine::Action> loadingDotBlink(int index) {
    constexpr float kFadeSeconds = 0.3f;
    const float before = 0.6f * static_cast<float>(index);
    const float after = 1.2f - before;
    std::vector<std::unique_ptr<engine::Action>> parts;
    // Empty delays are left out: index 0 has none before its fade, and index 2 none after.
    if (before > 0) parts.push_back(engine::DelayTime::create(before));
    parts.push_back(engine::FadeIn::create(kFadeSeconds));
    parts.push_back(engine::FadeOut::create(kFadeSeconds));
    if (after > 0) parts.push_back(engine::DelayTime::create(after));
    return engine::RepeatForever::create(engine::Sequence::create(std::move(parts)));
}

}  // namespace scenewidgets
