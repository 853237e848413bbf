#include "AppTestEnvironment.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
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
