/*
 * Exercises the sound, music and vibration switches of GameController and what they let through to
 * the engine's audio. The plain fixture compares the audio history, a list of the requests that
 * got past the switches, while the derived one opens a mixer on a dummy driver and watches
 * channels and mixed samples. Controller and director are shared instances, so the fixtures clear
 * the history and restore the device flag around each test. One test forks a child to see what a
 * sudden death leaves in the settings database.
 */
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "AppTestEnvironment.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "engine/storage/SettingsStore.h"
#include "platform/Extras.h"
#include "tests/support/EventWait.h"

namespace {

class Sound : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        gc = GameController::getInstance();
        // The history belongs to the shared audio object, so it is emptied to keep exact
        // comparisons free of entries made before the test body.
        audio().clearHistory();
    }
    engine::Audio& audio() { return engine::Director::instance().audio(); }
    GameController* gc = nullptr;
};

using History = std::vector<std::string>;

TEST_F(Sound, EffectsOffKeepButtonsSilentWhileTheMusicPlays) {
    gc->setSFXEnabled(false);
    gc->setBGMEnabled(true);
    gc->playBGM("bgm_ingame.mp3", true);
    gc->playSFX("sfx_btn_press.mp3");
    EXPECT_EQ(audio().history(), History{"music:bgm_ingame.mp3"});
}

TEST_F(Sound, SwitchingOffStopsNothingUntilSoundsAreStopped) {
    gc->setSFXEnabled(true);
    gc->setBGMEnabled(true);
    gc->playBGM("bgm_ingame.mp3", true);
    gc->setSFXEnabled(false);
    gc->setBGMEnabled(false);
    // With music now off this request leaves no entry, so the history holds one music line and
    // then the stop.
    gc->playBGM("bgm_ingame.mp3", true);
    gc->stopSounds();
    EXPECT_EQ(audio().history(), (History{"music:bgm_ingame.mp3", "stop"}));
}

TEST_F(Sound, SwitchesAreMirroredInTheSettings) {
    gc->setSFXEnabled(false);
    gc->setBGMEnabled(true);
    gc->seVibrateEnabled(false);
    EXPECT_EQ(gc->getStringForKey("isSFXEnable", ""), "isSFXEnablefalse");
    EXPECT_EQ(gc->getStringForKey("isBGMEnable", ""), "isBGMEnabletrue");
    EXPECT_FALSE(gc->getBoolForKey("isVibrateEnable", true));
}

TEST_F(Sound, TheSoundSwitchStoresBothSettingsInOneCommit) {
    // Both settings start as stored true, so a false read later can only come from the child's
    // switch.
    gc->setSoundEnabled(true);
    engine::SettingsStore& store = engine::Director::instance().settings();
    // The switch killed right after its first commit: with a commit per setting the effects
    // would read off while the music read on, for ever after.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The observer runs in the child only, and SIGKILL ends it at once with no chance to write
        // anything more.
        store.setCommitObserver([] { raise(SIGKILL); });
        gc->setSoundEnabled(false);
        // Reached only if no commit took place; the parent then sees a normal exit and fails the
        // signal check. Using _exit keeps the child from running the parent's exit handlers and
        // the remaining tests.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the switch was not killed";

    // A second store on the same path reads what the child left on disk.
    engine::SettingsStore reopened(store.databasePath());
    EXPECT_EQ(reopened.getString("isSFXEnable", ""), "isSFXEnablefalse");
    EXPECT_EQ(reopened.getString("isBGMEnable", ""), "isBGMEnablefalse");
}

TEST_F(Sound, VibrationOffDoesNotCreateTheBridge) {
    // Dropping any existing bridge first means a non-null pointer later must come from doVibrate.
    gc->extras.reset();
    gc->seVibrateEnabled(false);
    gc->doVibrate();
    EXPECT_EQ(gc->extras, nullptr);
    gc->seVibrateEnabled(true);
    gc->doVibrate();
    EXPECT_NE(gc->extras, nullptr);
}

// The switches with the mixer open on SDL's dummy driver, which mixes as a real device does:
// what is on must come out of the mixer, what is off must take no channel.
class SoundMixed : public Sound {
  protected:
    void SetUp() override {
        // The driver name and the device flag have to be in place before the base set-up runs,
        // since SDL picks its driver when audio is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Director::instance().setOpensAudioDevice(true);
        Sound::SetUp();
    }
    void TearDown() override {
        audio().stopAll();
        Sound::TearDown();
        // The director outlives the test, so the flag is put back for tests that expect no device.
        engine::Director::instance().setOpensAudioDevice(false);
    }
    // The audio thread mixes on its own time; a loaded machine may take a while to run it.
    bool mixedSoon(std::uint64_t before) {
        const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
        while (audio().soundedSamples() <= before) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            SDL_Delay(5);
        }
        return true;
    }
};

TEST_F(SoundMixed, WhatIsSwitchedOnReachesTheMixerAndWhatIsOffDoesNot) {
    ASSERT_TRUE(audio().hasDevice()) << "the dummy driver opens in any environment";
    gc->setSFXEnabled(false);
    gc->setBGMEnabled(false);
    gc->playBGM("bgm_ingame.mp3", true);
    gc->playSFX("sfx_btn_press.mp3");
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().playingChannels(), 0);

    gc->setSFXEnabled(true);
    // The count is read before the sound starts, so samples mixed before the wait begins still
    // count as progress.
    std::uint64_t before = audio().soundedSamples();
    gc->playSFX("sfx_btn_press.mp3");
    EXPECT_EQ(audio().playingChannels(), 1);
    EXPECT_TRUE(mixedSoon(before)) << "the button's sound never came out of the mixer";

    gc->setBGMEnabled(true);
    gc->playBGM("bgm_ingame.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    before = audio().soundedSamples();
    EXPECT_TRUE(mixedSoon(before)) << "the music never came out of the mixer";
}

}  // namespace
