/*
 * Prepares language and settings at launch, before the splash loads its resources. The language id
 * comes from the device's language code. Settings fall into two groups: those read with a default
 * and written back, and those overwritten whatever they held. All of it goes through the
 * controller's key store.
 */
#include <string>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "frontend/DeviceLanguage.h"
#include "frontend/MenuSplash.h"

void MenuSplash::setCurrentLanguage(float) {
    GameController::getInstance()->setLanguageId(
        languageIdForCode(engine::Director::instance().device().languageCode()));
}

// Brings the stored settings into shape for a new run: per-run flags reset, the launch counted,
// and every kept key written back so that it exists from now on.
void MenuSplash::loadStoredData() {
    GameController* gc = GameController::getInstance();
    // Writes the default only when the key is missing: "lastUnlockLevel" becomes 1 on a first run,
    // while a stored 7 stays 7.
    auto keepInt = [gc](const char* key, int value) {
        gc->setIntegerForKey(key, gc->getIntegerForKey(key, value));
    };
    auto keepBool = [gc](const char* key, bool value) {
        gc->setBoolForKey(key, gc->getBoolForKey(key, value));
    };
    auto keepString = [gc](const char* key) {
        gc->setStringForKey(key, gc->getStringForKey(key, ""));
    };

    gc->initLastDay();
    gc->setBoolForKey("isError", false);
    keepInt("minit", 0);
    keepInt("second", 0);
    gc->setDoubleForKey("pastSecond", gc->getDoubleForKey("pastSecond", 0));
    keepBool("firstTime", false);
    // These flags describe a single run, so a value left by the last one must not survive.
    for (const char* flag : {"isVideoLoaded", "isLoginAlert", "isMoreGameLoaded", "isRoomDeleted",
                             "isGameStarted", "isFbCancel"})
        gc->setBoolForKey(flag, false);
    keepBool("isGuestToFb", false);
    keepString("connectAs");
    // Sound, music and vibration go through their own setters and are on unless a stored value
    // says otherwise.
    gc->setSFXEnabled(gc->getBoolForKey("isSFXEnable", true));
    gc->setBGMEnabled(gc->getBoolForKey("isBGMEnable", true));
    keepString("uName");
    gc->seVibrateEnabled(gc->getBoolForKey("isVibrateEnable", true));
    gc->setStringForKey("playWith", "");
    // The first launch finds no key and stores 1.
    gc->setIntegerForKey("gameCounter", gc->getIntegerForKey("gameCounter", 0) + 1);
    keepString("userID");
    keepBool("rate", false);
    gc->setBoolForKey("showrate", false);
    keepInt("lastUnlockLevel", 1);
    keepString("aiPlayerName");
    // One name for each of the keys "offLinePlayerName0" to "offLinePlayerName3".
    for (int i = 0; i < 4; ++i) {
        const std::string key = "offLinePlayerName" + std::to_string(i);
        keepString(key.c_str());
    }
}
