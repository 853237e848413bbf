/*
 * Puts the player's sound and vibration switches in front of the engine's audio and the platform
 * bridge. The play methods look at a switch only when called, so switching music off does not end
 * a track already playing; stopSounds is a separate call. The setters change the field and the
 * stored setting together.
 */
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/storage/SettingsStore.h"
#include "platform/Extras.h"

void GameController::playSFX(const char* file) {
    if (isSFXEnabled) engine::Director::instance().audio().playEffect(file, false);
}

void GameController::playBGM(const char* file, bool loop) {
    if (isBGMEnabled) engine::Director::instance().audio().playMusic(file, loop);
}

void GameController::stopSounds() { engine::Director::instance().audio().stopAll(); }

void GameController::pauseSounds() { engine::Director::instance().audio().pauseAll(); }

void GameController::resumeSounds() { engine::Director::instance().audio().resumeAll(); }

void GameController::setSFXEnabled(bool on) {
    isSFXEnabled = on;
    // The key lacks the final "d" of the field name; another spelling would lose track of settings
    // already saved.
    setBoolForKey("isSFXEnable", on);
}

void GameController::setBGMEnabled(bool on) {
    isBGMEnabled = on;
    setBoolForKey("isBGMEnable", on);
}

void GameController::setSoundEnabled(bool on) {
    isSFXEnabled = on;
    isBGMEnabled = on;
    // Must match what setBoolForKey writes, because getBoolForKey compares the complete text, key
    // included.
    const std::string effects = std::string("isSFXEnable") + (on ? "true" : "false");
    const std::string music = std::string("isBGMEnable") + (on ? "true" : "false");
    store().setStrings({{"isSFXEnable", effects}, {"isBGMEnable", music}});
}

void GameController::seVibrateEnabled(bool on) {
    isVibrateEnabled = on;
    setBoolForKey("isVibrateEnable", on);
}

void GameController::doVibrate() {
    // The bridge is created only when a vibration is actually asked for.
    if (isVibrateEnabled) getExtras()->doVibrate();
}
