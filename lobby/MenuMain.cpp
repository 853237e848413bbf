/*
 * Builds the lobby layer, chooses its local or online half, and handles the ways out of it. The
 * constructor resets the match settings in GameController, then either hands over to
 * buildOnlineLobby() or puts up the local setup itself. The back key and the back buttons take
 * separate paths through the same panel flags: each deals with an open panel first and leaves for
 * the start menu only when nothing is in the way.
 */
#include "lobby/MenuMain.h"

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

MenuMain* MenuMain::menuMainObject = nullptr;

std::unique_ptr<engine::Scene> MenuMain::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<MenuMain>());
    return scene;
}

MenuMain::MenuMain() {
    menuMainObject = this;
    GameController* gc = GameController::getInstance();
    auto& director = engine::Director::instance();
    // centre() reads winSize, so it has to be filled before the first widget is placed.
    winSize = director.visibleSize();
    frameSize = director.frameSize();
    scaleFactor = scenewidgets::scaleFactorFor(frameSize);

    createAllListener();
    isProfileOpen = isProfileEditOpen = isRoomChoiceOpen = isNotificationOpen = false;
    isRoomNoticeShown = isColorPopupOpen = isInvitePanelOpen = isBusy = false;
    isCodePanelOpen = isVideoBonusOpen = false;
    colorSelectRow = 0;

    tintOfSeat = kSeatTints;
    gc->localSeat = -1;
    gc->playerCount = 2;
    gc->matchFee = 0;
    gc->isPrivateRoom = false;
    for (std::string& name : gc->seatName) name.clear();
    // Coming from scene 0 replaces the two-player default with four and forces the local branch
    // further down.
    if (gc->previousScene == 0) {
        gc->playerCount = 4;
        gc->isOnline = false;
    }

    const engine::Vec2 c = centre();
    scenewidgets::addSprite(*this, "gameBg.jpg", c);
    engine::Sprite* title = scenewidgets::addSprite(*this, "gameTitle.png", {c.x, c.y + 450});
    title->setScale(0.9f);
    title->setName("lobbyTitle");
    scenewidgets::addSprite(*this, "produceName.png", {c.x, director.visibleOrigin().y + 50});

    // The daily bonus popup's layer; it stays empty and hidden offline.
    dailyBonusLayer = addChild(engine::Layer::create(), 5);
    dailyBonusLayer->setName("dailyBonusLayer");
    dailyBonusLayer->setVisible(false);

    // This branch ends the constructor early, so the steps after it belong to the local setup
    // alone.
    if (gc->isOnline) {
        title->setVisible(false);
        buildOnlineLobby();
        return;
    }

    gc->localSeat = 0;
    createOfflinePopup(0);
    closeButton = scenewidgets::addButton(
        *this, "close_button.png", {c.x + 280, c.y + 350}, 0,
        [this](engine::Button* b) { backBtnCallBack(b); }, "lobbyClose");
    // Over the setup popup's backdrop; the colour popup covers it.
    closeButton->setLocalZOrder(3);
    createDeleteRoomIns();
}

MenuMain::~MenuMain() {
    // The field outlives this part of the object: it must not call back into it.
    if (profileNameField != nullptr) profileNameField->setDelegate(nullptr);
    // A newer lobby may already have taken over the pointer. The native handlers then serve that
    // one, and clearing them here would cut it off.
    if (menuMainObject != this) return;
    removeNativeHandlers();
    menuMainObject = nullptr;
}

// Half the visible size added to the visible origin: origin (0, 20) with size 720 x 1280 gives
// (360, 660).
engine::Vec2 MenuMain::centre() const {
    const engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    return {origin.x + winSize.width / 2, origin.y + winSize.height / 2};
}

MenuMain::LobbyState MenuMain::lobbyState() const {
    if (isBusy) return LobbyState::Busy;
    return isColorPopupOpen ? LobbyState::ColorPopup : LobbyState::Editing;
}

// The lobby's panels follow its flags; the state only reports them.
void MenuMain::setGameState(int) {}

void MenuMain::createAllListener() {
    auto keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    setKeyListener(std::move(keys));
    // Accepts touches; one on the dim video button hears why it is dim.
    auto touches = engine::TouchListener::create();
    touches->onBegan = [this](engine::Touch& touch) {
        explainVideoWait(touch.location);
        return true;
    };
    setTouchListener(std::move(touches));
    if (GameController::getInstance()->isOnline) createOnlineListeners();
}

void MenuMain::removeAllListener() {
    if (GameController::getInstance()->isOnline) removeOnlineListeners();
}

// Leaves out the room notice, the colour popup, isBusy and the daily bonus; a caller that must
// rule those out tests them itself.
bool MenuMain::anyOnlineOverlayShown() const {
    return isProfileOpen || isProfileEditOpen || isMatchListOpen || isRoomChoiceOpen ||
           isNotificationOpen || isInvitePanelOpen || isCodePanelOpen || isVideoBonusOpen;
}

bool MenuMain::dailyBonusShown() const {
    return dailyBonusLayer != nullptr && dailyBonusLayer->isVisible();
}

void MenuMain::leaveToStartMenu() {
    // Has to see the same isOnline value the lobby ran with, or the online listeners would stay
    // registered.
    removeAllListener();
    GameController::getInstance()->createScene(1, 0);
}

void MenuMain::backBtnCallBack(engine::Button* sender) {
    if (isRoomChoiceOpen) return;
    // Only a button tagged 1 closes the code panel; a null sender or another button is ignored
    // while it is open.
    if (isCodePanelOpen) {
        if (sender != nullptr && sender->getTag() == 1) closeCodePanel();
        return;
    }
    if (isColorPopupOpen) {
        if (sender != nullptr && sender->getName() == "colorBack") {
            GameController::getInstance()->playSFX(scenewidgets::kPressSound);
            closeColorPopup();
        }
        return;
    }
    if (isProfileOpen || isProfileEditOpen || isMatchListOpen || isNotificationOpen ||
        isRoomNoticeShown || isInvitePanelOpen || dailyBonusShown() || isVideoBonusOpen || isBusy)
        return;
    // Disabled before the scene change, so a second tap on the same button cannot ask for it
    // again.
    if (sender != nullptr) sender->setEnabled(false);
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    leaveToStartMenu();
}

void MenuMain::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
    // Tested first, so the key can neither dismiss a notice or bonus popup nor close a panel
    // beneath one.
    if (isRoomNoticeShown || isVideoBonusOpen || dailyBonusShown() || isBusy) return;
    if (isColorPopupOpen) {
        closeColorPopup();
        return;
    }
    if (isCodePanelOpen) {
        closeCodePanel();
        return;
    }
    if (isInvitePanelOpen) return;  // the invitation panel closes itself
    // Unlike backBtnCallBack(), which ignores its buttons during the room choice, the key closes
    // it.
    if (isRoomChoiceOpen) {
        closeRoomChoice();
        return;
    }
    if (isMatchListOpen) {
        closeMatchList();
        return;
    }
    if (isProfileOpen) {
        isProfileOpen = false;
        profileLayer->setVisible(false);
        return;
    }
    if (isProfileEditOpen) {
        closeProfileEditor();
        return;
    }
    // Of the flags behind this call only isNotificationOpen can still be set here, so the key does
    // nothing while the notifications are open.
    if (anyOnlineOverlayShown()) return;
    // Makes a further key release return near the top and stops backBtnCallBack() too, so leaving
    // starts once even during the 0.1 s wait online.
    isBusy = true;
    if (GameController::getInstance()->isOnline) {
        scheduleOnce(
            "disconnectMe", [this](float) { leaveToStartMenu(); }, 0.1);
    } else {
        leaveToStartMenu();
    }
}
