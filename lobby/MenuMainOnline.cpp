// The online lobby: its construction, the main layer with the top bar and the mode's buttons,
// the loading screen and the ways back to the start menu.
#include <cstdio>
#include <string>

#include "app/ChipsFormat.h"
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Above the other orders set in this code, such as 20 for the lobby message, so the loading screen
// covers what is built around it.
constexpr int kLoadingZ = 52;
// Seconds, as handed to scheduleOnce(): a wait shorter than this ends without the Home button ever
// appearing.
constexpr double kLoadingHomeAfter = 10;
// Distances from the right edge of the loading text to each dot, 30 apart so that the dots read as
// one row.
constexpr float kDotGaps[3] = {10, 40, 70};

// The file name is joined on directly, so writablePath() has to end with its own separator.
std::string avatarFile() {
    return engine::Director::instance().files().writablePath() + "guest_profile.png";
}

}  // namespace

// Resets the figures first, since the top bar draws gc->coins and the true numbers arrive later,
// in onGetUserInfo(). The order of the calls below matters: the loading screen must exist before
// createOnlinePopup(), which may hide it and which also sends the request for the account record.
void MenuMain::buildOnlineLobby() {
    GameController* gc = GameController::getInstance();
    gc->totalMatch = gc->totalWin = gc->totalLose = 0;
    gc->playerMatch2 = gc->playerMatch3 = gc->playerMatch4 = 0;
    gc->level = 1;
    gc->coins = 0;
    // 5 is the scene number enterMatch() passes to createScene(), so here the player comes from a
    // match and its room has to be left.
    if (gc->previousScene == 5) SEngineIO::getInstance()->leaveRoom();

    // Ends by showing itself, so the rest of the lobby is built behind the loading screen with
    // isBusy already set.
    createLoadingLayer(0);
    setUpVideoBonusTimer();
    createInviteScroll(0);
    if (gc->getStringForKey("connectAs", "") == "facebook" && !gc->friendsList.empty())
        requestFriendRecords();
    createRecNotificationScroll(0);
    schedule("updateGame", [this](float dt) { updateGame(dt); });
    // Done before createOnlinePopup() asks for the account record, because the answer's handler
    // consults dailyBonusShown() to decide whether uncollected coins are held back from the
    // balance.
    if (gc->dailyBonusDay != 0 || gc->fbBonus != 0) createDailyBonus();
    selectRoom();
    createOnlinePopup(0);
    createRewardVideoBonus();
    registerNativeHandlers();
    // A video reported ready while no lobby was live went unheard: ask the host again.
    if (!gc->getBoolForKey("isVideoLoaded", false)) gc->getExtras()->loadAds(3);

    const engine::Vec2 c = centre();
    const bool quickMatch = gc->getStringForKey("playWith", "") == "Guest";
    closeButton = addButton(
        *this, "close_button.png", {c.x + (quickMatch ? 260.0f : 280.0f), c.y + 350}, 0,
        [this](engine::Button* b) { backBtnCallBack(b); }, "lobbyClose");
    closeButton->setLocalZOrder(3);  // over the central panel, under the overlays
    createDeleteRoomIns();
}

// Builds every widget for all modes, then hides and disables what the stored "playWith" and
// "connectAs" values rule out. The members set here are used later by the listeners, so a widget
// that a mode does not need is hidden rather than left out.
void MenuMain::createOnlinePopup(float) {
    GameController* gc = GameController::getInstance();
    const engine::Vec2 c = centre();
    // The top bar is measured from the visible upper edge and the rest from the centre, so on a
    // taller screen the gap between them grows while the bar stays 60 below the edge.
    const float top = engine::Director::instance().visibleOrigin().y + winSize.height;
    const std::string playWith = gc->getStringForKey("playWith", "");
    const bool isFacebook = gc->getStringForKey("connectAs", "") == "facebook";

    // Top bar: coins, avatar, name, flag and level.
    engine::Sprite* hud = addSprite(*this, "hud.png", {c.x, top - 60}, 1);
    engine::Sprite* coinPanel = addSprite(*this, "hubCoinBg.png", {c.x + 230, top - 60}, 2);
    const engine::Size coinPanelSize = scenewidgets::drawnSize(*coinPanel);
    // The icon is centred on the panel's left edge and the figure starts 30 to the right of it.
    // With a panel drawn 160 wide, the icon lands at c.x + 150 and the text at c.x + 180.
    coinIcon = addSprite(*this, "coinImg.png", {c.x + 230 - coinPanelSize.width / 2, top - 60}, 3);
    auto coins = scenewidgets::makeOutlinedLabel(getChipsFormat(false, gc->coins), 32);
    coins->setAnchorPoint({0, 0.5f});
    coins->setPosition(c.x + 230 - coinPanelSize.width / 2 + 30, top - 60);
    coins->setName("lobbyCoins");
    coinLabel = addChild(std::move(coins), 3);

    addSprite(*this, "profilePhotoBg.png", {c.x - 300, top - 60}, 2);
    // The saved picture wins when the file exists; otherwise the stock box stands in until a
    // download brings the player's photo.
    const std::string avatar =
        engine::Director::instance().files().exists(avatarFile()) ? avatarFile() : "avtar_box.png";
    avatarButton = addButton(
        *this, avatar, {c.x - 300, top - 60}, 0, [this](engine::Button* b) { profileImg(b); },
        "lobbyAvatar");
    avatarButton->setScale(0.7f);
    avatarButton->setLocalZOrder(3);

    // Anchored at its left edge, so a longer name grows away from the avatar. The text stays empty
    // until showOwnName() is called near the end of this method.
    auto name = scenewidgets::makeOutlinedLabel("", 25);
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(c.x - 240, top - 45);
    name->setName("lobbyName");
    nameLabel = addChild(std::move(name), 3);
    flagSprite = addSprite(*this, "default_Flag.png", {c.x - 240, top - 80}, 3);
    flagSprite->setAnchorPoint({0, 0.5f});
    // A starting text only: onGetUserInfo() overwrites it when the account record carries a level.
    auto level = scenewidgets::makeOutlinedLabel("Level-1", 25);
    level->setAnchorPoint({0, 0.5f});
    level->setPosition(c.x - 190, top - 80);
    level->setName("lobbyLevel");
    levelLabel = addChild(std::move(level), 3);
    (void)hud;

    // The central panel.
    engine::Sprite* box = addSprite(*this, "boxBg.png", c, 1);
    const engine::Size boxSize = scenewidgets::drawnSize(*box);
    // Half the drawn height above the centre, or 350 when the panel reports no height. A panel 800
    // high gives c.y + 400; the header and the player count buttons all hang from this value.
    const float boxTop = c.y + (boxSize.height > 0 ? boxSize.height / 2 : 350);
    addSprite(*this, playWith == "Guest" ? "Players_box.png" : "playerWithFrnds.png", {c.x, boxTop},
              2);

    playButton = addButton(
        *this, "Play_button.png", {c.x, c.y - 275}, 150,
        [this](engine::Button* b) { playNormalCallback(b); }, "lobbyPlay");
    playButton->setLocalZOrder(2);
    // Shares its place with the Play button, so the two must not be visible together: the
    // "Friends" branch below hides Play and shows this one, and in the other modes it stays
    // hidden.
    notificationButton = addButton(
        *this, "notificationRecbutton.png", {c.x, c.y - 275}, 150,
        [this](engine::Button* b) { openNotification(b); }, "lobbyNotification");
    {
        const engine::Size bell = scenewidgets::drawnSize(*notificationButton);
        // The two halves add up to the full width, which puts the badge on the upper right corner
        // in the button's own coordinates: a button of 200 by 80 gives (200, 80).
        const engine::Vec2 corner{bell.width / 2 + bell.width / 2, bell.height};
        addSprite(*notificationButton, "notificationNoBG.png", corner);
        auto count = scenewidgets::makeOutlinedLabel("0", 30);
        count->setPosition(corner);
        count->setName("lobbyNotificationCount");
        notificationCount = notificationButton->addChild(std::move(count), 1);
    }
    notificationButton->setLocalZOrder(2);
    notificationButton->setVisible(false);
    notificationButton->setEnabled(false);

    videoButton = addButton(
        *this, "videoBtn.png", {c.x + 290, c.y + 475}, 0,
        [this](engine::Button* b) { videoBtnCallBack(b); }, "lobbyVideo");
    videoButton->setScale(0.6f);
    videoButton->setOpacity(150);
    videoButton->setEnabled(false);
    videoButton->setLocalZOrder(2);
    // Two conditions must hold, a loaded video and no bonus time left to wait. Otherwise the
    // button stays as set above, dimmed and disabled.
    if (gc->getBoolForKey("isVideoLoaded", false) && gc->videoBonusTime == 0) startVideoPulse();

    createRoomButton = addButton(
        *this, "createRoomTxt.png", {c.x, c.y + 150}, 150,
        [this](engine::Button* b) { askRoomAmt(b); }, "create");
    joinRoomButton = addButton(
        *this, "joinRoomTxt.png", {c.x, c.y}, 150,
        [this](engine::Button* b) { openCodeActionBtnCallBack(b); }, "enter");
    // The account kind is captured by value, since the local is gone when the button is pressed.
    // It picks the handler and the name together: without Facebook the name "fbLogin" is what
    // steers openCodeActionBtnCallBack() to the account change.
    friendsButton = addButton(
        *this, "fb_btn.png", {c.x, c.y - 150}, 150,
        [this, isFacebook](engine::Button* b) {
            if (isFacebook)
                openInvitePanel(b);
            else
                openCodeActionBtnCallBack(b);
        },
        isFacebook ? "lobbyFriends" : "fbLogin");
    friendsButton->setEnabled(false);
    for (engine::Button* b : {createRoomButton, joinRoomButton, friendsButton})
        b->setLocalZOrder(2);

    logoutButton = addButton(
        *this, "logout.png", {c.x - 290, c.y + 475}, 0,
        [this](engine::Button* b) { openCodeActionBtnCallBack(b); }, "logout");
    logoutButton->setScale(0.4f);
    logoutButton->setVisible(false);
    logoutButton->setEnabled(false);
    logoutButton->setLocalZOrder(2);

    const float headerY = boxTop;
    // Index k stands for k + 2 players, in the picture, the name and the position: k = 0, 1, 2
    // gives 2, 3, 4 players at 175, 325 and 475 below headerY.
    for (int k = 0; k < 3; ++k) {
        char file[40];
        std::snprintf(file, sizeof file, "player_selection_box%d.png", k + 2);
        countButtons[k] = addButton(
            *this, file, {c.x, headerY - 175 - 150.0f * static_cast<float>(k)}, 0,
            [this](engine::Button* b) { playerOptionCallBack(b); },
            "playerCount" + std::to_string(k + 2), k);
        // The first choice is drawn bright to agree with the playerCount of 2 set after the loop;
        // change one and the other has to follow.
        countButtons[k]->setOpacity(k == 0 ? 255 : 100);
        countButtons[k]->setLocalZOrder(2);
    }
    gc->playerCount = 2;

    // A layer of its own lets the login strip be hidden as a whole with one call when the account
    // is already a Facebook one.
    auto fbBox = engine::Layer::create();
    fbBox->setName("facebookBox");
    facebookBox = addChild(std::move(fbBox), 2);
    addSprite(*facebookBox, "codeBoxTxt.png", {c.x, c.y - 445});
    addSprite(*facebookBox, "codeBoxTxt1.png", {c.x + 40, c.y - 445});
    addButton(
        *facebookBox, "FB_button.png", {c.x - 170, c.y - 445}, 150,
        [this](engine::Button* b) { openCodeActionBtnCallBack(b); }, "fbLogin");

    // "Friends" keeps the room buttons and drops the Play button and player counts; "Guest" does
    // the reverse. Hidden buttons are disabled as well, and any other value leaves the widgets as
    // they were built.
    if (playWith == "Friends") {
        for (engine::Button* b : countButtons) {
            b->setVisible(false);
            b->setEnabled(false);
        }
        playButton->setVisible(false);
        playButton->setEnabled(false);
        friendsButton->setVisible(true);
        friendsButton->setEnabled(true);
        notificationButton->setVisible(true);
    } else if (playWith == "Guest") {
        for (engine::Button* b : {createRoomButton, joinRoomButton}) {
            b->setVisible(false);
            b->setEnabled(false);
        }
        friendsButton->setVisible(false);
    }
    // The mode above settled whether the notification button is visible; the account kind settles
    // whether it can be pressed.
    if (isFacebook) {
        facebookBox->setVisible(false);
        logoutButton->setVisible(true);
        logoutButton->setEnabled(true);
        notificationButton->setEnabled(true);
    } else {
        notificationButton->setOpacity(150);
        notificationButton->setEnabled(false);
    }

    showOwnName(gc->getStringForKey("uName", ""));
    createProfileLayer();
    createProfileEditLayer();
    createMatchListLayer();
    // Sent only after the top bar is built, because onGetUserInfo() writes to flagSprite and
    // levelLabel without testing them for null.
    SEngineIO::getInstance()->getUserInfo(gc->getStringForKey("userID", ""));
    // Coming from a match, the lobby opens at once. Otherwise the loading screen stays until the
    // photo listener hides it or the player leaves.
    if (gc->previousScene == 5) hideLoadingLayer(0);
    createCodeDetailLayer();
    // Back from watching a match: where the player left.
    if (gc->reopenMatchList) {
        // Cleared first so that the list reopens once, not on each later visit. The profile is
        // marked open by hand, as no avatar press led here, and the handler gets a null sender for
        // the same reason.
        gc->reopenMatchList = false;
        isProfileOpen = true;
        matchListBtnCallBack(nullptr);
    }
}

// --- Loading screen --------------------------------------------------------------------------

void MenuMain::createLoadingLayer(float) {
    const engine::Vec2 c = centre();
    loadingLayer = addChild(engine::Layer::create(), kLoadingZ);
    loadingLayer->setName("lobbyLoading");
    loadingLayer->setVisible(false);
    addSprite(*loadingLayer, "gameBg.jpg", c);
    addSprite(*loadingLayer, "gameTitle.png", {c.x, c.y + 430});
    engine::Sprite* text = addSprite(*loadingLayer, "Loading-text.png", {c.x, c.y - 90});
    // The dots start from the drawn text, not from fixed places: a text 300 wide puts them at c.x
    // + 160, 190 and 220.
    const float right = c.x + scenewidgets::drawnSize(*text).width / 2;
    for (int i = 0; i < 3; ++i) {
        loadingDots[i] =
            addSprite(*loadingLayer, "loadingDot.png", {right + kDotGaps[i], c.y - 90});
        loadingDots[i]->setOpacity(0);
    }
    loadingHomeButton = addButton(
        *loadingLayer, "Home_Button1.png", {c.x, c.y - 300}, 150,
        [this](engine::Button* b) { loadingHomeBtnCallBack(b); }, "lobbyLoadingHome");
    loadingHomeButton->setVisible(false);
    loadingHomeButton->setEnabled(false);
    // Comes last because showLoadingLayer() runs actions on all three dots without testing them.
    showLoadingLayer(0);
}

// isBusy doubles as the mark that the screen is up. A second call returns early, so it neither
// restarts the blinking nor pushes back the Home button's timer.
void MenuMain::showLoadingLayer(float) {
    if (isBusy || loadingLayer == nullptr) return;
    isBusy = true;
    loadingLayer->setVisible(true);
    for (int i = 0; i < 3; ++i) {
        // Ends any earlier blink first; two running on one dot would both drive it.
        loadingDots[i]->stopAllActions();
        loadingDots[i]->runAction(scenewidgets::loadingDotBlink(i));
    }
    scheduleOnce(
        "showLoadingHomeBtn", [this](float dt) { showLoadingHomeBtn(dt); }, kLoadingHomeAfter);
}

// Does nothing unless the screen is up, which lets the photo listener call it after every picture,
// friends' included.
void MenuMain::hideLoadingLayer(float) {
    if (!isBusy || loadingLayer == nullptr) return;
    isBusy = false;
    loadingLayer->setVisible(false);
    // Without this, a wait that ended after 4 seconds would still bring up the Home button 6
    // seconds later, and the next wait would start with it showing.
    unschedule("showLoadingHomeBtn");
    for (engine::Sprite* dot : loadingDots) {
        dot->stopAllActions();
        dot->setOpacity(0);
    }
    loadingHomeButton->setVisible(false);
    loadingHomeButton->setEnabled(false);
}

void MenuMain::showLoadingHomeBtn(float) {
    loadingHomeButton->setVisible(true);
    loadingHomeButton->setEnabled(true);
}

void MenuMain::loadingHomeBtnCallBack(engine::Button*) { leaveToStartMenu(); }

// The timer's target after a login alert or a finished sign-out, where the lobby stays for one
// more second.
void MenuMain::disconnectMe(float) { leaveToStartMenu(); }

// --- Shared handlers -------------------------------------------------------------------------

void MenuMain::openCodeActionBtnCallBack(engine::Button* sender) {
    // While a panel or notice is open, presses on the buttons behind it are dropped, so two panels
    // cannot be opened over each other from here.
    if (isProfileOpen || isProfileEditOpen || isRoomChoiceOpen || isNotificationOpen ||
        isRoomNoticeShown || isCodePanelOpen || isVideoBonusOpen || dailyBonusShown())
        return;
    GameController* gc = GameController::getInstance();
    // The button's name selects the action, so renaming a button changes what it does. A null
    // sender gives an empty name and ends in createCodeRoom(), like any name not listed.
    const std::string name = sender != nullptr ? sender->getName() : std::string();
    if (name == "enter") {
        isCodePanelOpen = true;
        codePanelLayer->setVisible(true);
        codeField->setText("");
        codeField->setVisible(true);
        codeField->setEnabled(true);
        codePlayButton->setVisible(true);
        codePlayButton->setEnabled(true);
    } else if (name == "logout") {
        gc->playSFX(scenewidgets::kPressSound);
        // The screen covers the wait for the server: onSignoutDone leaves the lobby a second after
        // success, and if no answer comes the Home button offers a way out.
        showLoadingLayer(0);
        SEngineIO::getInstance()->signoutUser();
    } else if (name == "fbLogin") {
        showLoadingLayer(0);
        // Stored before the disconnection is requested, because onDisconnectUser() leaves the
        // lobby as soon as the answer arrives.
        gc->setBoolForKey("isGuestToFb", true);
        SEngineIO::getInstance()->disConnectUser();
    } else {
        createCodeRoom();
    }
}

void MenuMain::panelCloseCallBack(engine::Button*) {
    GameController* gc = GameController::getInstance();
    // One press closes one panel at most. The room choice is tested first, so with the profile
    // open as well, the profile stays for the next press.
    if (isRoomChoiceOpen) {
        gc->playSFX(scenewidgets::kPressSound);
        closeRoomChoice();
    } else if (isProfileOpen) {
        gc->playSFX(scenewidgets::kPressSound);
        isProfileOpen = false;
        profileLayer->setVisible(false);
    } else if (isProfileEditOpen) {
        closeProfileEditor();
    }
}

void MenuMain::showLobbyMessage(const std::string& text) {
    const engine::Vec2 c = centre();
    auto label = scenewidgets::makeOutlinedLabel(text, 30);
    // 80 above the centre of the Play button, which sits at c.y - 275. Each call adds its own
    // label, which removes itself after two seconds.
    label->setPosition(c.x, c.y - 275 + 80);
    label->setName("lobbyMessage");
    engine::Label* shown = addChild(std::move(label), 20);
    shown->runAction(
        engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create()));
}

void MenuMain::enterMatch(int mode) {
    // The lobby's callbacks capture this object, so they are dropped before the scene that
    // replaces it is requested.
    removeAllListener();
    GameController::getInstance()->createScene(5, mode);
}
