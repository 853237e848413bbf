/*
 * Follows a run from launch, through the splash, to the moment the start menu stands alone. The
 * splash counts frames in its game state and opens scene 1 on the twelfth; stored settings are
 * prepared as part of the launch, before any frame has run. Tests therefore put their values in
 * the store and the environment before bed.launch(), then read the results through the controller,
 * the static object pointers, the audio history or the host calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"

namespace {

class SplashTest : public ::testing::Test {
  protected:
    // The device language is read during launch, so setting it here, after the bed is built, is
    // early enough. The stored languageId then becomes FRENCH.
    void SetUp() override { setenv("LANGUAGE", "fr_FR", 1); }
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    void TearDown() override { unsetenv("LANGUAGE"); }

    // The text stored under a key, or "<missing>".
    std::string stored(const char* key) { return bed.controller.getStringForKey(key, "<missing>"); }

    FrontendTestBed bed;
};

// CTest selects the area's tests by this name.
using frontendSplash = SplashTest;

TEST_F(frontendSplash, OpensTheStartMenuOnTheTwelfthFrameAndOnlyOnce) {
    bed.launch();
    ASSERT_NE(MenuSplash::splashObject, nullptr);
    for (int frame = 1; frame <= 11; ++frame) {
        bed.advanceFrames(1);
        EXPECT_EQ(bed.currentScene(), 0) << "frame " << frame;
        // The splash's state doubles as its frame counter: after frame 11 it is 11 and scene 0 is
        // still current.
        EXPECT_EQ(MenuSplash::splashObject->getGameState(), frame);
    }
    MenuSplash* splash = MenuSplash::splashObject;
    // Frame 12, which is 0.2 s at 60 frames a second, makes the switch.
    bed.advanceFrames(1);
    EXPECT_EQ(bed.currentScene(), 1);
    EXPECT_EQ(bed.controller.previousScene, 0);
    ASSERT_NE(MenuLoginMode::menuLoginObject, nullptr);
    MenuLoginMode* menu = MenuLoginMode::menuLoginObject;

    // Sixty more frames give a splash that kept counting the time to open another menu; comparing
    // the pointer with the one saved above would reveal it.
    bed.advance(1.0);
    EXPECT_EQ(MenuSplash::splashObject, nullptr) << "the splash is released with the switch";
    EXPECT_NE(MenuLoginMode::menuLoginObject, nullptr);
    EXPECT_EQ(MenuLoginMode::menuLoginObject, menu) << "no second start menu";
    (void)splash;
}

TEST_F(frontendSplash, FreshInstallLeavesEveryKeyInItsStartOfRunState) {
    bed.launch();
    // Written back unchanged: present with their defaults from now on.
    const std::pair<const char*, const char*> kept[] = {
        {"minit", "0"},
        {"second", "0"},
        {"pastSecond", "0.000000"},
        {"firstTime", "firstTimefalse"},
        {"isGuestToFb", "isGuestToFbfalse"},
        {"connectAs", ""},
        {"isSFXEnable", "isSFXEnabletrue"},
        {"isBGMEnable", "isBGMEnabletrue"},
        {"isVibrateEnable", "isVibrateEnabletrue"},
        {"uName", ""},
        {"userID", ""},
        {"rate", "ratefalse"},
        {"lastUnlockLevel", "1"},
        {"aiPlayerName", ""},
        {"offLinePlayerName0", ""},
        {"offLinePlayerName3", ""},
        // Reset for the run.
        {"playWith", ""},
        {"showrate", "showratefalse"},
        {"isError", "isErrorfalse"},
        {"isVideoLoaded", "isVideoLoadedfalse"},
        {"isLoginAlert", "isLoginAlertfalse"},
        {"isMoreGameLoaded", "isMoreGameLoadedfalse"},
        {"isRoomDeleted", "isRoomDeletedfalse"},
        {"isGameStarted", "isGameStartedfalse"},
        {"isFbCancel", "isFbCancelfalse"},
        {"gameCounter", "1"},
        {"languageId", "FRENCH"},
    };
    // The raw text is compared, so booleans appear as the key followed by the value: rate holding
    // false reads "ratefalse". A key that was not written would read "<missing>", which no row
    // expects.
    for (const auto& [key, text] : kept) EXPECT_EQ(stored(key), text) << key;
    EXPECT_TRUE(bed.controller.isSFXEnabled);
    EXPECT_TRUE(bed.controller.isBGMEnabled);
    EXPECT_TRUE(bed.controller.isVibrateEnabled);
    // Nothing stored: the last recorded day is a year ago, so a day has passed.
    EXPECT_TRUE(bed.controller.isDayHasPassed());
}

TEST_F(frontendSplash, StoredValuesSurviveAndPerRunFlagsAreReset) {
    GameController& gc = bed.controller;
    gc.setBoolForKey("isGuestToFb", true);
    gc.setBoolForKey("isError", true);
    gc.setBoolForKey("isFbCancel", true);
    gc.setStringForKey("playWith", "AI");
    gc.setStringForKey("uName", "Meera");
    gc.setIntegerForKey("gameCounter", 41);
    gc.setBoolForKey("showrate", true);
    gc.setBoolForKey("isVibrateEnable", false);
    bed.launch();
    // Each boolean is read with the opposite of the expected value as its default, so a lost key
    // fails instead of passing by accident.
    EXPECT_TRUE(gc.getBoolForKey("isGuestToFb", false));
    EXPECT_FALSE(gc.getBoolForKey("isError", true));
    EXPECT_FALSE(gc.getBoolForKey("isFbCancel", true));
    EXPECT_EQ(gc.getStringForKey("playWith", "x"), "");
    EXPECT_EQ(gc.getStringForKey("uName", ""), "Meera");
    // 41 earlier launches plus this one.
    EXPECT_EQ(gc.getIntegerForKey("gameCounter", 0), 42);
    EXPECT_FALSE(gc.getBoolForKey("showrate", true));
    EXPECT_FALSE(gc.isVibrateEnabled);
}

TEST_F(frontendSplash, MusicStartsAfterTheSplashOnlyWhenStoredOn) {
    bed.launch();
    // 0.25 s is just past the switch at 0.2 s.
    bed.advance(0.25);
    ASSERT_EQ(bed.currentScene(), 1);
    auto history = bed.audioHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), "music:bgm_ingame.mp3"), 1);
    EXPECT_EQ(bed.host.calls.front(), "loadAds 3") << "a rewarded video is asked for";

    bed.relaunchProcessState();
    // Must come before launch, which copies the stored switch into isBGMEnabled.
    bed.controller.setBoolForKey("isBGMEnable", false);
    bed.launch();
    bed.advance(0.25);
    ASSERT_EQ(bed.currentScene(), 1);
    history = bed.audioHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), "music:bgm_ingame.mp3"), 0);
    EXPECT_FALSE(bed.controller.isBGMEnabled);
}

TEST_F(frontendSplash, UnknownDeviceLanguageIsStoredAsEnglish) {
    // The last argument, 1, overwrites the French value from SetUp; with 0 the old value would
    // stay.
    setenv("LANGUAGE", "hu_HU", 1);
    bed.launch();
    EXPECT_EQ(bed.controller.getLanguageId(), "ENGLISH");
}

}  // namespace
