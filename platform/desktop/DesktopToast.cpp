/*
 * Builds a toast as one node that holds a rounded box and a label, and hangs it on the scene it is
 * given. Nothing is kept between calls: a toast still on screen is found again by its node name,
 * and the new one carries an action sequence that waits, fades and takes it off the scene.
 */
#include "platform/desktop/DesktopToast.h"

#include <algorithm>
#include <memory>

#include "engine/action/DelayTime.h"
#include "engine/action/FadeOut.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/RoundedBox.h"

namespace platform {

namespace {
constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";
constexpr float kFontSize = 30;
constexpr float kMaxTextWidth = 600;
constexpr float kPaddingX = 30;
constexpr float kPaddingY = 18;
constexpr float kCornerRadius = 18;
constexpr float kBottomMargin = 140;
constexpr engine::Color4B kBoxColor{30, 30, 30, 215};
constexpr engine::Color4B kTextColor{255, 255, 255, 255};
}  // namespace

engine::Node* DesktopToast::show(engine::Scene& scene, const std::string& text, double seconds) {
    if (engine::Node* shown = scene.getChildByName(kNodeName)) shown->removeFromParent();

    auto label = engine::Label::createWithTTF(text, kFont, kFontSize);
    // Must come before the size is read below, so that the box is built around the wrapped text.
    if (label->getContentSize().width > kMaxTextWidth) label->setDimensions({kMaxTextWidth, 0});
    label->setTextColor(kTextColor);
    const engine::Size textSize = label->getContentSize();
    // Text of 200 x 40 gets a box of 260 x 76. Two radii are the least height that has room for
    // the rounded corners.
    const engine::Size boxSize{textSize.width + 2 * kPaddingX,
                               std::max(textSize.height + 2 * kPaddingY, 2 * kCornerRadius)};

    auto toast = engine::Node::create();
    toast->setContentSize(boxSize);
    toast->setAnchorPoint({0.5f, 0});
    const auto& director = engine::Director::instance();
    toast->setPosition(director.visibleOrigin().x + director.visibleSize().width / 2,
                       director.visibleOrigin().y + kBottomMargin);
    toast->addChild(RoundedBox::create(boxSize, kCornerRadius, kBoxColor));
    label->setPosition(boxSize.width / 2, boxSize.height / 2);
    toast->addChild(std::move(label), 1, std::string(kLabelName));

    // The fade is part of `seconds`: a toast of 2.0 s holds for 1.7 and fades for 0.3. Anything
    // shorter than the fade holds for 0 and still takes the whole fade.
    const auto hold = static_cast<float>(std::max(0.0, seconds - kFadeSeconds));
    engine::Node* shown = scene.addChild(std::move(toast), kZOrder, std::string(kNodeName));
    shown->runAction(engine::Sequence::create(engine::DelayTime::create(hold),
                                              engine::FadeOut::create(kFadeSeconds),
                                              engine::RemoveSelf::create()));
    return shown;
}

}  // namespace platform
