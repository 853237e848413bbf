/*
 * Builds a banner off the left edge and moves the whole layer to bring it across the screen.
 * showOn makes the text, adds the layer to the parent and starts the actions; the last action
 * removes the layer, so no caller has to. The bar and its label keep fixed places inside the
 * layer, and only the layer's own position changes.
 */
#include "frontend/Notification.h"

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/DrawRect.h"
#include "engine/scene/Label.h"

Notification* Notification::NotificationObject = nullptr;

Notification::Notification() {
    auto& director = engine::Director::instance();
    winSize = director.visibleSize();
    frameSize = director.frameSize();
    scaleFactor = scenewidgets::scaleFactorFor(frameSize);
    NotificationObject = this;
}

// Unlike the default constructor, this one leaves NotificationObject as it is.
Notification::Notification(int, const std::string& text) {
    auto& director = engine::Director::instance();
    winSize = director.visibleSize();
    frameSize = director.frameSize();
    scaleFactor = scenewidgets::scaleFactorFor(frameSize);
    const float w = winSize.width;
    const float h = winSize.height;
    // In the match the banner sits flush with the top edge; elsewhere 20 units below it.
    const bool inMatch = GameController::getInstance()->currentScene == 5;

    auto rect = engine::DrawRect::create();
    rect->drawSolidRect({0, 0}, {w, 80}, {0, 0, 255, 153});
    // The bar is 80 high, so its lower edge is at h - 80 in the match and h - 100 elsewhere. The
    // label's centre lies 40 above that edge, at h - 40 or h - 60.
    rect->setPosition(-w, inMatch ? h - 80 : h - 100);
    addChild(std::move(rect));

    auto line = engine::Label::createWithTTF(text, scenewidgets::kFont, 35, {w / 1.1f, 60},
                                             engine::HAlign::Center, engine::VAlign::Center);
    line->setPosition(-w / 2, inMatch ? h - 40 : h - 60);
    label = addChild(std::move(line));
}

Notification::~Notification() {
    if (NotificationObject == this) NotificationObject = nullptr;
}

const std::string& Notification::text() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kEmpty;
    return label != nullptr ? label->getString() : kEmpty;
}

std::string Notification::bannerText(const std::string& friendName, bool online) {
    // Characters, not bytes: a cut inside a UTF-8 sequence would leave text the font cannot draw.
    std::size_t characters = 0;
    std::size_t cut = friendName.size();
    for (std::size_t i = 0; i < friendName.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
        if ((static_cast<unsigned char>(friendName[i]) & 0xC0) == 0x80) continue;
        // Reached at the start of the eleventh character, so a name of exactly 10 stays whole,
        // while "Christopher" becomes "Christophe...".
        if (characters == 10) {
            cut = i;
            break;
        }
        ++characters;
    }
    std::string name = cut < friendName.size() ? friendName.substr(0, cut) + "..." : friendName;
    return name + (online ? " is online" : " is offline");
}

Notification* Notification::showOn(engine::Node& parent, const std::string& friendName,
                                   bool online) {
    const float w = engine::Director::instance().visibleSize().width;
    auto banner = std::make_unique<Notification>(1, bannerText(friendName, online));
    // The banner has been moved from here on; only the returned pointer may be used.
    Notification* shown = parent.addChild(std::move(banner), 1000);
    // At layer x = w the bar, built at -w, covers the screen from 0; at 2 * w it has left on the
    // right.
    shown->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, {w, 0}), engine::DelayTime::create(1.5f),
        engine::MoveTo::create(1.0f, {2 * w, 0}), engine::RemoveSelf::create()));
    GameController::getInstance()->playSFX("sfx_notification.mp3");
    return shown;
}
