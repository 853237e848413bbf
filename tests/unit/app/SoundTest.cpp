#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestEnvironment.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "engine/storage/SettingsStore.h"
#include "platform/Extras.h"

namespace {

class Sound : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        gc = GameController::getInstance();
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
    gc->setSoundEnabled(true);
    engine::SettingsStore& store = engine::Director::instance().settings();
    // The switch killed right after its first commit: with a commit per setting the effects
    // would read off while the music read on, for ever after.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store.setCommitObserver([] { raise(SIGKILL); });
        gc->setSoundEnabled(false);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the switch was not killed";

    engine::SettingsStore reopened(store.databasePath());
    EXPECT_EQ(reopened.getString("isSFXEnable", ""), "isSFXEnablefalse");
    EXPECT_EQ(reopened.getString("isBGMEnable", ""), "isBGMEnablefalse");
}

TEST_F(Sound, VibrationOffDoesNotCreateTheBridge) {
    gc->extras.reset();
    gc->seVibrateEnabled(false);
    gc->doVibrate();
    EXPECT_EQ(gc->extras, nullptr);
    gc->seVibrateEnabled(true);
    gc->doVibrate();
    EXPECT_NE(gc->extras, nullptr);
}

}  // namespace
