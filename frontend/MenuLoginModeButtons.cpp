// The start menu's button handlers: modes, settings, sound, like, share, rate, exit, notices.
#include <string>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/OnlineLogin.h"
#include "platform/Extras.h"

using scenewidgets::kPressSound;

// Turns presses on the start menu into a state change, a stored choice or a call to the host
// platform. The layer builders bind these handlers to their buttons, and several shared handlers
// tell their buttons apart by name, so those names must match the ones the builders give. A guard
// at the top of a handler drops a press that comes while another state or overlay has the screen.
// Offline modes leave the scene at once; online modes store the choice, raise the loading overlay
// and then run the internet check.
void MenuLoginMode::startBtnCallBack(engine::Button* sender) {
    if (isLoadingShown || isAboutOpen || gameState != MenuState::Main) return;
    GameController* gc = GameController::getInstance();
    // Disabled before anything else so that a second tap cannot start the mode twice; the
    // missing-id path below turns it back on.
    sender->setEnabled(false);
    const std::string& name = sender->getName();
    if (name == "PlayWithAI" || name == "PlayLocally") {
        gc->playSFX(kPressSound);
        gc->setStringForKey("playWith", name == "PlayWithAI" ? "AI" : "Local");
        gc->isOnline = false;
        leave(2);
        return;
    }
    if (name != "PlayAsGuest" && name != "PlayAsFB") return;
    // The test is against the text "null", not a null pointer. Without an id no online login
    // begins and the player stays on the menu.
    if (gc->getExtras()->getUniqueID() == "null") {
        sender->setEnabled(true);
        gc->getExtras()->displayToastMessage("Something went wrong..!");
        return;
    }
    gc->playSFX(kPressSound);
    // The first online login of a device is always a guest login; the lobby moves it to
    // Facebook.
    pendingAction = gc->getStringForKey("connectAs", "") == "facebook" ? "playAsFB" : "playAsGuest";
    // The button decides whom to play with, while connectAs decided how to log in. PlayAsFB on a
    // device not yet marked "facebook" therefore stores Friends but leaves playAsGuest pending.
    gc->setStringForKey("playWith", name == "PlayAsGuest" ? "Guest" : "Friends");
    showLoadingLayer(0);
    checkInternet();
}

void MenuLoginMode::setModeButtonsEnabled(bool enabled) {
    for (engine::Button* b : modeButtons) b->setEnabled(enabled);
}

// Serves both the menu's settings button and the panel's close button. From Main it opens the
// panel; from Settings only the button named "close" goes back, and not while the about page is
// open.
void MenuLoginMode::settingBtnCallBack(engine::Button* sender) {
    GameController* gc = GameController::getInstance();
    if (gameState == MenuState::Main) {
        gc->playSFX(kPressSound);
        setGameState(MenuState::Settings);
    } else if (gameState == MenuState::Settings && sender->getName() == "close" && !isAboutOpen) {
        gc->playSFX(kPressSound);
        setGameState(MenuState::Main);
    }
}

// Bound to the icon that is visible while sound is on, so pressing it switches sound off.
void MenuLoginMode::soundOnCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState == MenuState::RatePrompt) return;
    GameController* gc = GameController::getInstance();
    gc->setSoundEnabled(false);
    gc->stopSounds();
    showSoundSwitch(false);
}

void MenuLoginMode::soundOffCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState == MenuState::RatePrompt) return;
    GameController* gc = GameController::getInstance();
    // Sound is enabled first, so the click and the music are requested with sound already on.
    gc->setSoundEnabled(true);
    gc->playSFX(kPressSound);
    gc->playBGM("bgm_ingame.mp3", true);
    showSoundSwitch(true);
}

void MenuLoginMode::moreBtnCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState == MenuState::RatePrompt) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(kPressSound);
    gc->getExtras()->openDeveloperAccount();
}

void MenuLoginMode::likeCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState != MenuState::Main) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(kPressSound);
    gc->getExtras()->openAppStore();
}

void MenuLoginMode::shareBtnCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState != MenuState::Main) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(kPressSound);
    // The host builds the share text.
    gc->getExtras()->showShareContent("", "", 0);
}

void MenuLoginMode::callShowRatingPopup(float) { setGameState(MenuState::RatePrompt); }

void MenuLoginMode::rateYesCallback(engine::Button*) {
    GameController* gc = GameController::getInstance();
    gc->playSFX(kPressSound);
    setGameState(MenuState::Main);
    gc->getExtras()->openAppStore();
    // buildRateLayer reads this flag and stops scheduling the prompt. rateNoCallback leaves it
    // unset, so a refusal lets the prompt come back.
    gc->setBoolForKey("rate", true);
}

void MenuLoginMode::rateNoCallback(engine::Button*) {
    GameController::getInstance()->playSFX(kPressSound);
    setGameState(MenuState::Main);
}

void MenuLoginMode::confirmBtnCallBack(engine::Button* sender) {
    if (gameState != MenuState::ExitQuestion) return;
    GameController::getInstance()->playSFX(kPressSound);
    if (sender->getName() == "Yes") {
        exitGame();
    } else if (sender->getName() == "No") {
        isExitPending = false;
        setGameState(MenuState::Main);
    }
}

void MenuLoginMode::exitGame() { engine::Director::instance().end(); }

void MenuLoginMode::userBanBtnCallBack(engine::Button* sender) {
    if (gameState != MenuState::Banned) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(kPressSound);
    const std::string& name = sender->getName();
    if (name == "BanOk" || name == "UpdateLater") {
        // The online user is disconnected before the menu returns to Main, on each of the three
        // named buttons.
        onlinelogin::disconnectUser();
        setGameState(MenuState::Main);
    } else if (name == "UpdateNow") {
        onlinelogin::disconnectUser();
        setGameState(MenuState::Main);
        gc->getExtras()->openAppStore();
    }
}

void MenuLoginMode::issueOkBtnCallBack(engine::Button*) {
    if (gameState != MenuState::ConnectionNotice && gameState != MenuState::LoginAlert) return;
    GameController::getInstance()->playSFX(kPressSound);
    setGameState(MenuState::Main);
}
