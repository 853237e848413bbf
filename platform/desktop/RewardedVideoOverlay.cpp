#include "platform/desktop/RewardedVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/action/DelayTime.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace platform {

namespace {
constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";
constexpr engine::Color4B kShade{0, 0, 0, 230};

std::string countdownText(double secondsLeft) {
    // Rounds up, so 2.4 s left reads 3, and 0 appears only at the end. The tiny subtraction keeps
    // a rounding error from adding a second: 2.0000000001 reads 2, not 3. Time already past counts
    // as 0.
    const int whole = static_cast<int>(std::ceil(std::max(0.0, secondsLeft) - 1e-9));
    return "Reward in " + std::to_string(whole) + " s";
}
}  // namespace

engine::Node* RewardedVideoOverlay::show(engine::Scene& scene, double seconds) {
    // A second call replaces the overlay and starts its countdown anew.
    if (engine::Node* shown = scene.getChildByName(kNodeName)) shown->removeFromParent();

    const auto& director = engine::Director::instance();
    const engine::Size size = director.visibleSize();
    // A plain root: a colour layer would tint the texts over it with its own colour.
    auto root = engine::Node::create();
    root->setContentSize(size);
    root->setPosition(director.visibleOrigin());
    root->addChild(engine::LayerColor::create(kShade, size.width, size.height));

    // The video covers the game: nothing under it may be tapped while it plays.
    auto blocker = engine::TouchListener::create();
    blocker->onBegan = [](engine::Touch&) { return true; };
    blocker->swallow = true;
    root->setTouchListener(std::move(blocker));

    auto title = engine::Label::createWithTTF("Rewarded video", kFont, 48);
    title->setPosition(size.width / 2, size.height / 2 + 40);
    root->addChild(std::move(title), 1);

    auto countdown = engine::Label::createWithTTF(countdownText(seconds), kFont, 32);
    countdown->setPosition(size.width / 2, size.height / 2 - 30);
    engine::Label* countdownLabel =
        root->addChild(std::move(countdown), 1, std::string(kCountdownName));

    engine::Node* overlay = scene.addChild(std::move(root), kZOrder, std::string(kNodeName));
    // A fixed end time, from which each tick works out what is left. Late or uneven ticks
    // therefore do not add up to a wrong countdown.
    const double endsAt = director.now() + seconds;
    overlay->schedule(
        "countdown",
        [countdownLabel, endsAt](float) {
            // Writes to a child of the overlay through a bare pointer, which is why the tick is
            // scheduled on the overlay itself.
            countdownLabel->setString(countdownText(endsAt - engine::Director::instance().now()));
        },
        1.0);
    // The removal has its own clock and does not wait for the countdown text to reach 0.
    overlay->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(seconds)), engine::RemoveSelf::create()));
    return overlay;
}

}  // namespace platform
