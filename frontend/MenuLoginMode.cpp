/*
 * Builds the start menu, picks the state it opens in and takes down its shared hooks when it goes.
 * The constructor measures the screen, installs listeners and builds the layers before it reads
 * the stored flags, because the notices and the loading overlay must exist by then. The flags
 * choose the first state and may start a login by setting pendingAction and calling checkInternet.
 * From then on setGameState decides which layers show, while the about page, the loading overlay
 * and a pending exit are separate flags that the back key checks as well. A static pointer to the
 * live menu lets the quit handler find it.
 */
#include "frontend/MenuLoginMode.h"

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/CallFunc.h"
#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "frontend/OnlineLogin.h"
#include "online/ConnectionProblem.h"
#include "online/SEngineIO.h"
#include "platform/Extras.h"
#include "platform/NativeEvents.h"

// A borrowed pointer, as the scene owns the menu. The newest menu sets it and the destructor
// resets it.
MenuLoginMode* MenuLoginMode::menuLoginObject = nullptr;

// The constructor runs to its end before addChild, so the menu has no parent while it builds its
// layers and picks its state.
std::unique_ptr<engine::Scene> MenuLoginMode::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<MenuLoginMode>());
    return scene;
}

MenuLoginMode::MenuLoginMode() {
    GameController* gc = GameController::getInstance();
    auto& director = engine::Director::instance();
    pendingAction.clear();
    gameState = MenuState::None;
    isLoadingShown = isAboutOpen = isExitPending = false;
    // centre() and the layer builders read winSize, so it is set before anything is placed.
    winSize = director.visibleSize();
    frameSize = director.frameSize();
    scaleFactor = scenewidgets::scaleFactorFor(frameSize);

    gc->fbBonus = 0;
    gc->isPrivateRoom = false;

    createAllListener();
    onlinelogin::requestPushIds();

    if (gc->previousScene == 0) {
        gc->playBGM("bgm_ingame.mp3", true);
        gc->getExtras()->loadAds(3);
    }

    const engine::Vec2 c = centre();
    scenewidgets::addSprite(*this, "gameBg.jpg", c);
    scenewidgets::addSprite(*this, "gameTitle.png", {c.x, c.y + 500});
    scenewidgets::addSprite(*this, "produceName.png", {c.x, director.visibleOrigin().y + 50});

    menuLoginObject = this;
    // The host's quit request reaches the live start menu; the handler goes with the menu.
    platform::NativeEvents::instance().setHandler(platform::NativeEntry::ExitGame, [] {
        // The pointer is read when the request arrives, so a request that finds no menu is
        // dropped. exitGame then runs as an action of the menu, not inside the host's call.
        MenuLoginMode* menu = menuLoginObject;
        if (menu == nullptr) return;
        menu->runAction(engine::CallFunc::create([menu] { menu->exitGame(); }));
    });
    // The about page, with its long wrapped text, is built when it is first opened.
    for (int layer : {kMainLayer, kLoadingLayer, kRateLayer, kExitLayer, kSettingsLayer, kBanLayer,
                      kIssueLayer, kLoginAlertLayer, kHeldMatchLayer})
        createLayerOf(layer);

    // The flag is cleared as it is read, so the notice shows once. issueDetail exists because the
    // loop above built the issue layer. If both flags are set, the connection notice wins and
    // isLoginAlert waits for a later menu.
    if (gc->getBoolForKey("isError", false)) {
        gc->setBoolForKey("isError", false);
        issueDetail->setString(
            online::connectionProblemText(SEngineIO::getInstance()->connectionEnd()));
        setGameState(MenuState::ConnectionNotice);
    } else if (gc->getBoolForKey("isLoginAlert", false)) {
        gc->setBoolForKey("isLoginAlert", false);
        setGameState(MenuState::LoginAlert);
    } else {
        setGameState(MenuState::Main);
    }

    // The lobby asked for a Facebook login of the guest.
    if (gc->getBoolForKey("isGuestToFb", false) && gc->previousScene == 2) {
        // Cleared after the layers are built, because buildLoadingLayer reads the same key to keep
        // the overlay up during this login.
        gc->setBoolForKey("isGuestToFb", false);
        pendingAction = "playAsFB";
        checkInternet();
    }
    // A Facebook login of a guest failed: back to the guest login.
    if (gc->getBoolForKey("isFbCancel", false)) {
        gc->setBoolForKey("isFbCancel", false);
        if (gc->getStringForKey("connectAs", "") == "guest") {
            pendingAction = "playAsGuest";
            checkInternet();
        }
    }
}

MenuLoginMode::~MenuLoginMode() {
    // Completions of the internet check and the promotion requests must not reach a dead menu.
    engine::Director::instance().http().cancel(this);
    // If a newer menu was built before this one died, the pointer names the newer one, and the
    // listeners and handler are left to it.
    if (menuLoginObject == this) {
        onlinelogin::removeListeners();
        platform::NativeEvents::instance().clearHandler(platform::NativeEntry::ExitGame);
        menuLoginObject = nullptr;
    }
}

// The middle of the visible area in scene coordinates: an origin of (0, 60) and a size of 720 by
// 1280 give (360, 700).
engine::Vec2 MenuLoginMode::centre() const {
    const engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    return {origin.x + winSize.width / 2, origin.y + winSize.height / 2};
}

// Setting the current state again does nothing. Main hides the panels and notices; other states
// add their own layer and leave the rest as it was.
void MenuLoginMode::setGameState(MenuState state) {
    if (state == gameState) return;
    auto show = [this](int layer, bool visible) {
        if (layers[layer] != nullptr) layers[layer]->setVisible(visible);
    };
    switch (state) {
        case MenuState::Main:
            for (int layer :
                 {kRateLayer, kExitLayer, kSettingsLayer, kBanLayer, kIssueLayer, kLoginAlertLayer})
                show(layer, false);
            show(kMainLayer, true);
            break;
        case MenuState::Settings:
            show(kSettingsLayer, true);
            break;
        case MenuState::RatePrompt:
            show(kRateLayer, true);
            // While this key is set, buildRateLayer does not schedule the prompt again.
            GameController::getInstance()->setBoolForKey("showrate", true);
            break;
        case MenuState::ExitQuestion:
            show(kExitLayer, true);
            break;
        case MenuState::Banned:
            show(kBanLayer, true);
            break;
        case MenuState::ConnectionNotice:
            show(kIssueLayer, true);
            break;
        case MenuState::LoginAlert:
            show(kLoginAlertLayer, true);
            break;
        default:
            break;
    }
    gameState = state;
}

void MenuLoginMode::createAllListener() {
    auto keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    setKeyListener(std::move(keys));

    auto touches = engine::TouchListener::create();
    touches->onBegan = [this](engine::Touch& touch) { return onTouchBegan(touch); };
    touches->onMoved = [this](engine::Touch& touch) { onTouchMoved(touch); };
    touches->onEnded = [this](engine::Touch& touch) { onTouchEnded(touch); };
    // A cancelled touch counts as lifted.
    touches->onCancelled = [this](engine::Touch& touch) { onTouchEnded(touch); };
    touches->onScroll = [this](engine::Vec2 at, float lines) { return onAboutWheel(at, lines); };
    setTouchListener(std::move(touches));

    onlinelogin::installListeners(*this);
}

// Takes off the online login's listeners; the key and touch listeners stay set.
void MenuLoginMode::removeAllListener() { onlinelogin::removeListeners(); }

// The login listeners go before the next scene is created, so online events no longer reach a menu
// that is being left.
void MenuLoginMode::leave(int sceneType) {
    removeAllListener();
    GameController::getInstance()->createScene(sceneType, 0);
}

void MenuLoginMode::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
    // The loading overlay and a pending exit swallow the key. The notices ignore it too, since no
    // branch below names their states.
    if (isExitPending || isLoadingShown) return;
    if (gameState == MenuState::Settings || gameState == MenuState::RatePrompt) {
        // The about page lies over the settings panel: close what the player sees first.
        if (isAboutOpen)
            closeAboutPage();
        else
            setGameState(MenuState::Main);
    } else if (gameState == MenuState::Main) {
        if (isAboutOpen) {
            closeAboutPage();
        } else {
            isExitPending = true;
            setGameState(MenuState::ExitQuestion);
        }
    }
}
