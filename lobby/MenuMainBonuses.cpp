// The online lobby's free coins: the daily (or Facebook) bonus the server has already credited,
// and the rewarded video with its waiting time, which survives leaving the lobby.
#include <cstdio>
#include <string>

#include "app/ChipsFormat.h"
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"
#include "platform/NativeEvents.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Above the daily bonus layer, which the constructor adds at 5.
constexpr int kVideoBonusZ = 51;
// Passed to both loadAds() and showAds(); the two calls must name the same kind or the loaded
// video is not the one asked for.
constexpr int kRewardedVideo = 3;
constexpr int kFlyingCoins = 10;
constexpr int kPulseTag = 7001;
// Scheduling and unscheduling go through this one key, which is how restartCountdown() finds the
// running countdown.
constexpr const char* kCountdownKey = "updateVideoBtnTimer";
constexpr engine::Color4B kAmountColor{204, 51, 10, 255};

// The wait before coin i leaves: 0, 0.025, 0.075, ... 1.125 s.
float coinDelay(int i) {
    // The gaps grow by 0.025 s from coin to coin. Coin 3 waits 0.025 + 0.05 + 0.075 = 0.15 s, coin
    // 9 waits 45 * 0.025 = 1.125 s.
    float delay = 0;
    for (int k = 1; k <= i; ++k) delay += 0.025f * static_cast<float>(k);
    return delay;
}

// Swings between 0.5 and 0.6 and never ends by itself, so whoever disables the button has to stop
// it.
std::unique_ptr<engine::Action> pulse() {
    auto forever = engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.3f, 0.5f), engine::ScaleTo::create(0.3f, 0.6f)));
    forever->setTag(kPulseTag);
    return forever;
}

}  // namespace

// --- Popups ----------------------------------------------------------------------------------

engine::Button* MenuMain::fillBonusPopup(engine::Layer& layer, const std::string& title, int amount,
                                         const std::string& buttonName) {
    const engine::Vec2 c = centre();
    // Added first so that the dimming lies behind the box and its contents.
    layer.addChild(engine::LayerColor::create({0, 0, 0, 100}));
    engine::Sprite* boxSprite = addSprite(layer, "boxBg.png", c);
    engine::Sprite* gray = addSprite(layer, "grayBg.png", c);
    const engine::Size box = scenewidgets::drawnSize(*boxSprite);
    const engine::Size graySize = scenewidgets::drawnSize(*gray);
    addSprite(layer, title, {c.x, c.y + box.height / 2});
    // The label hangs from the top edge of the grey panel and the button stands on its bottom
    // edge, so both follow the picture's drawn size.
    const float grayTop = c.y + graySize.height / 2;
    const float grayBottom = c.y - graySize.height / 2;
    auto label = scenewidgets::makeOutlinedLabel(getChipsFormat(false, amount), 55);
    label->setTextColor(kAmountColor);
    label->setPosition(c.x, grayTop - 80);
    label->setName(buttonName + "Amount");
    layer.addChild(std::move(label));
    addSprite(layer, "coinsImg.png", {c.x, c.y + 30});
    return addButton(
        layer, "bgtBtn.png", {c.x, grayBottom + 50}, 150,
        [this](engine::Button* b) { getBonusCallBack(b); }, buttonName);
}

void MenuMain::createDailyBonus() {
    GameController* gc = GameController::getInstance();
    // Clears an earlier filling, so a second call does not stack two popups in the layer.
    dailyBonusLayer->removeAllChildren();
    // A Facebook bonus takes precedence; the daily amount is looked up only when fbBonus is 0.
    const bool facebook = gc->fbBonus != 0;
    int amount = gc->fbBonus;
    if (!facebook) {
        // Days count from 1 and the table from 0: day 3 reads entry 2. Day 0 or a day past the end
        // of the table shows 0 instead of reading outside it.
        const int day = gc->dailyBonusDay;
        amount = day > 0 && day <= static_cast<int>(gc->dailyBonusCoins.size())
                     ? gc->dailyBonusCoins[day - 1]
                     : 0;
    }
    dailyCollectButton =
        fillBonusPopup(*dailyBonusLayer, facebook ? "fbBonusTitle.png" : "dailyBonusTitle.png",
                       amount, "dailyBonusCollect");
    dailyBonusLayer->setVisible(true);
}

void MenuMain::createRewardVideoBonus() {
    auto layer = engine::Layer::create();
    layer->setName("videoBonusLayer");
    layer->setVisible(false);
    videoBonusLayer = addChild(std::move(layer), kVideoBonusZ);
    // The amount label is written here once, so videoBonusCoin must already hold its value when
    // the popup is built.
    videoCollectButton =
        fillBonusPopup(*videoBonusLayer, "videoBonusTitle.png",
                       GameController::getInstance()->videoBonusCoin, "videoBonusCollect");
}

// --- Collecting ------------------------------------------------------------------------------

void MenuMain::getBonusCallBack(engine::Button*) {
    if (!dailyBonusShown() && !isVideoBonusOpen) return;
    GameController* gc = GameController::getInstance();
    engine::Button* button = isVideoBonusOpen ? videoCollectButton : dailyCollectButton;
    // A disabled button means this bonus is already being collected.
    if (button == nullptr || !button->isEnabled()) return;
    gc->playSFX(scenewidgets::kPressSound);
    // Comes before the coins are launched, so a quick second tap cannot send out another ten.
    button->setEnabled(false);
    button->setOpacity(150);

    int amount = gc->fbBonus;
    if (amount == 0 && isVideoBonusOpen) {
        amount = gc->videoBonusCoin;
    } else if (amount == 0) {
        const int day = gc->dailyBonusDay;
        if (day > 0 && day <= static_cast<int>(gc->dailyBonusCoins.size()))
            amount = gc->dailyBonusCoins[day - 1];
    }
    // Each flying coin brings its share; the last one also brings what does not divide evenly.
    const int share = amount / kFlyingCoins;
    // For 57 the share is 5 and the remainder 7: nine coins bring 5 and the last 12. For 7 the
    // share is 0 and the last coin brings everything.
    const int remainder = amount % kFlyingCoins;

    engine::Layer* layer = isVideoBonusOpen ? videoBonusLayer : dailyBonusLayer;
    const engine::Vec2 c = centre();
    const engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    // Measured from the top right corner: with origin (0, 0) and a visible size of 720 x 1280 the
    // coins fly to (425, 1230).
    const engine::Vec2 target{origin.x + winSize.width - 295, origin.y + winSize.height - 50};
    for (int i = 0; i < kFlyingCoins; ++i) {
        const int brings = share + (i == kFlyingCoins - 1 ? remainder : 0);
        engine::Sprite* coin = addSprite(*layer, "single_coin.png", {c.x, c.y - 110}, 10);
        coin->setName("flyingCoin");
        // The amount is added after the flight, so the balance rises as each coin arrives.
        // RemoveSelf comes last because it takes the coin out of the layer.
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(coinDelay(i)), engine::MoveTo::create(0.1f, target),
            engine::CallFunc::create([this, brings] { coinAnimation(brings); }),
            engine::RemoveSelf::create()));
    }
    // Fires at 1.125 + 0.2 = 1.325 s. The last coin lands at about 1.225 s, so its share is in the
    // balance before the popup closes.
    scheduleOnce(
        "closeBonusLayer", [this](float dt) { closeBonusLayer(dt); },
        coinDelay(kFlyingCoins - 1) + 0.2);
}

void MenuMain::coinAnimation(int amount) {
    GameController* gc = GameController::getInstance();
    gc->coins += amount;
    // The balance and its labels are updated even when there is no icon to bounce.
    if (coinIcon != nullptr) {
        coinIcon->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.3f),
                                                     engine::ScaleTo::create(0.1f, 1.0f)));
    }
    showCoins();
}

void MenuMain::closeBonusLayer(float) {
    GameController* gc = GameController::getInstance();
    if (dailyBonusShown()) {
        // The server credited this bonus with the sign-in; nothing goes back.
        gc->fbBonus = 0;
        // Clears both kinds, whichever was shown, so neither still counts as pending.
        gc->dailyBonusDay = 0;
        dailyBonusLayer->setVisible(false);
        // Only one of two pending bonuses flies in; the server's record has the true balance.
        SEngineIO::getInstance()->getUserInfo(gc->getStringForKey("userID", ""));
    } else if (isVideoBonusOpen) {
        isVideoBonusOpen = false;
        videoBonusLayer->setVisible(false);
        picojson::object fields;
        // Sends the whole new balance, not the gain. picojson holds numbers as double, hence the
        // cast.
        fields["coins"] = picojson::value(static_cast<double>(gc->coins));
        SEngineIO::getInstance()->updateUserExtraInfo(fields);
        // The server may refuse the claim (a second video inside its wait): show its figure.
        SEngineIO::getInstance()->getUserInfo(gc->getStringForKey("userID", ""));
    }
}

// --- Video button and its wait ---------------------------------------------------------------

void MenuMain::setUpVideoBonusTimer() {
    GameController* gc = GameController::getInstance();
    // On the first run nothing is stored yet, so a full wait is written with the current time as
    // its start. The flag keeps later lobbies from starting it over.
    if (!gc->getBoolForKey("firstTime", false)) {
        gc->setIntegerForKey("minit", gc->videoBonusTime);
        gc->setDoubleForKey("pastSecond", static_cast<double>(gc->currentTimeMillis()));
        gc->setBoolForKey("firstTime", true);
    }
    videoMinutes = gc->getIntegerForKey("minit", 0);
    videoSeconds = gc->getIntegerForKey("second", 0);
    // The clock is in milliseconds, so the difference is divided down to seconds.
    const double elapsed =
        (static_cast<double>(gc->currentTimeMillis()) - gc->getDoubleForKey("pastSecond", 0)) /
        1000.0;
    const int minutes = static_cast<int>(elapsed / 60);
    // Whole minutes come off and the result stops at 0: 10 stored minutes and 150 s elapsed leave
    // 8, while 1 stored minute leaves 0.
    videoMinutes = videoMinutes < minutes ? 0 : videoMinutes - minutes;
    // Seconds are reduced only if they cover all the elapsed time: 40 stored and 12.5 elapsed give
    // 27. Otherwise they become 1, so the countdown still has a tick to run.
    if (videoSeconds >= elapsed) {
        videoSeconds = static_cast<int>(videoSeconds - elapsed);
        if (videoSeconds <= 0) videoSeconds = 1;
    } else {
        videoSeconds = 1;
    }
}

void MenuMain::startVideoPulse() {
    if (videoButton == nullptr) return;
    videoButton->setEnabled(true);
    videoButton->setOpacity(255);
    // Called again while pulsing, this replaces the running pulse instead of adding a second one.
    videoButton->stopAllActions();
    videoButton->runAction(pulse());
}

void MenuMain::videoBtnCallBack(engine::Button*) {
    if (isProfileOpen || isProfileEditOpen || isRoomChoiceOpen || isNotificationOpen ||
        isRoomNoticeShown || isInvitePanelOpen || isBusy || isCodePanelOpen || isVideoBonusOpen ||
        dailyBonusShown())
        return;
    GameController* gc = GameController::getInstance();
    // The loaded video is used up by this showing; enableRewardedBtn() sets the flag again when
    // the next one is reported.
    gc->setBoolForKey("isVideoLoaded", false);
    videoButton->setEnabled(false);
    videoButton->setOpacity(150);
    videoButton->stopAllActions();
    // The pulse may have been stopped at any size between 0.5 and 0.6, so the scale is put back.
    videoButton->setScale(0.6f);
    gc->getExtras()->showAds(kRewardedVideo);
}

void MenuMain::explainVideoWait(engine::Vec2 at) {
    GameController* gc = GameController::getInstance();
    // An enabled button handles its own taps, so only a tap inside the visible, disabled button
    // goes on.
    if (videoButton == nullptr || videoButton->isEnabled() || !videoButton->isVisible() ||
        !videoButton->worldBoundingBox().contains(at))
        return;
    // A tap meant for a panel lying over the button must not bring up the message.
    if (anyOnlineOverlayShown() || isBusy || dailyBonusShown()) return;
    std::string why;
    // 0:01 does not count as waiting: the countdown holds that value while the wait is over but no
    // video has loaded. With 4 minutes and 7 seconds the text ends in 4:07.
    if (videoMinutes > 0 || videoSeconds > 1) {
        char left[48];
        std::snprintf(left, sizeof left, "Next free video in %d:%02d", videoMinutes, videoSeconds);
        why = left;
    } else if (!gc->getBoolForKey("isVideoLoaded", false)) {
        why = "No video is ready yet: try again in a moment.";
    } else {
        // The wait is over and a video is loaded, so there is nothing to explain; the next tick of
        // the countdown enables the button.
        return;
    }
    gc->getExtras()->displayToastMessage(why);
}

void MenuMain::enableRewardedBtn() {
    GameController* gc = GameController::getInstance();
    // Stored before the checks, so a video reported outside the online lobby is still known later.
    gc->setBoolForKey("isVideoLoaded", true);
    if (!gc->isOnline || gc->currentScene != 2) return;
    // Reads the stored wait, which updateVideoBtnTimer() brings to 0:00 only once a video was
    // ready.
    if (gc->getIntegerForKey("minit", 0) == 0 && gc->getIntegerForKey("second", 0) == 0) {
        startVideoPulse();
        return;
    }
    restartCountdown();
}

void MenuMain::addVideoChips() {
    // Without the popup there is nothing to collect from, so the report is dropped.
    if (videoBonusLayer == nullptr) return;
    isVideoBonusOpen = true;
    videoCollectButton->setEnabled(true);
    videoCollectButton->setOpacity(255);
    videoBonusLayer->setVisible(true);
}

void MenuMain::loadVideoAds() {
    GameController* gc = GameController::getInstance();
    if (!gc->isOnline) return;
    gc->getExtras()->loadAds(kRewardedVideo);
    videoMinutes = gc->videoBonusTime;
    // One second, so the first tick already borrows a minute: 5:01 is followed by 4:59.
    videoSeconds = 1;
    gc->setIntegerForKey("minit", videoMinutes);
    gc->setIntegerForKey("second", videoSeconds);
    // The stored moment is what setUpVideoBonusTimer() measures the elapsed time from.
    gc->setDoubleForKey("pastSecond", static_cast<double>(gc->currentTimeMillis()));
    restartCountdown();
}

void MenuMain::restartCountdown() {
    // Removes a countdown that may still be running, so the wait does not tick twice a second.
    unschedule(kCountdownKey);
    schedule(
        kCountdownKey, [this](float dt) { updateVideoBtnTimer(dt); }, 1.0);
}

void MenuMain::updateVideoBtnTimer(float) {
    GameController* gc = GameController::getInstance();
    videoSeconds -= 1;
    // Borrows a minute when the seconds run out: 2:01 becomes 1:59. With no minutes left, 0:01
    // becomes 0:00, and a tick that starts at 0:00 is brought back from -1 to 0.
    if (videoSeconds < 1) {
        if (videoMinutes >= 1) {
            videoMinutes -= 1;
            videoSeconds = 59;
        } else if (videoSeconds != 0) {
            videoSeconds = 0;
        }
    }
    if (videoMinutes == 0 && videoSeconds == 0) {
        if (!gc->getBoolForKey("isVideoLoaded", false)) {
            videoSeconds = 1;  // look again next second until a video is ready
        } else {
            // The button is touched only while scene 2 is current, but the countdown ends either
            // way.
            if (gc->currentScene == 2) startVideoPulse();
            unschedule(kCountdownKey);
        }
    }
    // Saved at each tick, after the check above, so the held 0:01 is stored too and
    // enableRewardedBtn() does not mistake it for a finished wait.
    gc->setIntegerForKey("minit", videoMinutes);
    gc->setIntegerForKey("second", videoSeconds);
}

// --- The host's reports ----------------------------------------------------------------------

void MenuMain::registerNativeHandlers() {
    using platform::NativeEntry;
    // The handlers capture no lobby but look up menuMainObject when the event arrives, so an event
    // after the lobby has gone does nothing.
    auto& events = platform::NativeEvents::instance();
    events.setHandler(NativeEntry::SetUserAvatar, [] {
        MenuMain* lobby = menuMainObject;
        if (lobby == nullptr) return;
        // A step later, so the file the host has just written is complete when it is read.
        lobby->runAction(engine::CallFunc::create([lobby] { lobby->showAvatar(nullptr); }));
    });
    events.setHandler(NativeEntry::AddCashBagPoint, [] {
        if (menuMainObject != nullptr) menuMainObject->addVideoChips();
    });
    events.setHandler(NativeEntry::BtnEnable, [] {
        if (menuMainObject != nullptr) menuMainObject->enableRewardedBtn();
    });
    events.setHandler(NativeEntry::LoadRewardedVideoAds, [] {
        if (menuMainObject != nullptr) menuMainObject->loadVideoAds();
    });
}

void MenuMain::removeNativeHandlers() {
    using platform::NativeEntry;
    auto& events = platform::NativeEvents::instance();
    // Has to list the same entries registerNativeHandlers() sets; one missing here would keep its
    // handler after the lobby is destroyed.
    for (NativeEntry entry : {NativeEntry::SetUserAvatar, NativeEntry::AddCashBagPoint,
                              NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds})
        events.clearHandler(entry);
}
