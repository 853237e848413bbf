#include <gtest/gtest.h>

#include <algorithm>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "frontend/MenuLoginMode.h"

namespace {

class RatePromptTest : public ::testing::Test {
  protected:
    // One run of the game on the bed's data folder: launch, and `seconds` on the clock.
    void run(double seconds) {
        bed.relaunchProcessState();
        bed.launch();
        bed.advance(seconds);
    }

    bool storeOpened() const {
        return std::find(bed.host.calls.begin(), bed.host.calls.end(), "openAppStore") !=
               bed.host.calls.end();
    }

    FrontendTestBed bed;
};

// CTest selects the area's tests by this name.
using frontendRatePrompt = RatePromptTest;

// The start menu is built 0.2 s after launch (the splash's twelfth frame); the prompt comes
// 2.5 s after that.
constexpr double kMenuBuilt = 0.2;
constexpr double kPromptDue = kMenuBuilt + 2.5;

TEST_F(frontendRatePrompt, FifthLaunchShowsThePromptTwoAndAHalfSecondsIn) {
    for (int launch = 1; launch <= 4; ++launch) {
        run(kPromptDue + 1);
        EXPECT_EQ(bed.state(), 3) << "launch " << launch;
        EXPECT_FALSE(bed.visible("rateLayer")) << "launch " << launch;
    }
    run(kPromptDue - 0.05);
    EXPECT_EQ(bed.controller.getIntegerForKey("gameCounter", 0), 5);
    EXPECT_EQ(bed.state(), 3) << "not before 2.5 s";
    bed.advance(0.05);
    EXPECT_EQ(bed.state(), 7);
    EXPECT_TRUE(bed.visible("rateLayer"));
    EXPECT_TRUE(bed.controller.getBoolForKey("showrate", false));
}

TEST_F(frontendRatePrompt, YesStoresTheAgreementAndOpensTheStore) {
    bed.controller.setIntegerForKey("gameCounter", 4);
    run(kPromptDue);
    ASSERT_EQ(bed.state(), 7);
    ASSERT_TRUE(bed.tap("rateYes"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_TRUE(storeOpened());
    EXPECT_TRUE(bed.controller.getBoolForKey("rate", false));
    EXPECT_FALSE(bed.visible("rateLayer"));

    // Never again, not even five launches later.
    bed.controller.setIntegerForKey("gameCounter", 9);
    run(kPromptDue + 1);
    EXPECT_EQ(bed.state(), 3);
}

TEST_F(frontendRatePrompt, NoLetsItComeBackFiveLaunchesLater) {
    bed.controller.setIntegerForKey("gameCounter", 4);
    run(kPromptDue);
    ASSERT_EQ(bed.state(), 7);
    ASSERT_TRUE(bed.tap("rateNo"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(bed.controller.getBoolForKey("rate", true));
    EXPECT_FALSE(storeOpened());

    bed.controller.setIntegerForKey("gameCounter", 9);
    run(kPromptDue);
    EXPECT_EQ(bed.state(), 7);
}

TEST_F(frontendRatePrompt, ShownAtMostOncePerRunAlsoWhenTheMenuIsEnteredAgain) {
    bed.controller.setIntegerForKey("gameCounter", 4);
    run(kPromptDue);
    ASSERT_EQ(bed.state(), 7);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 3) << "the back key dismisses it";

    bed.controller.createScene(1, 0);
    bed.advance(3);
    EXPECT_EQ(bed.state(), 3);
}

TEST_F(frontendRatePrompt, SoundSwitchIgnoresTapsWhileThePromptIsUp) {
    bed.controller.setIntegerForKey("gameCounter", 4);
    run(1);
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    bed.advance(kPromptDue);
    ASSERT_EQ(bed.state(), 7);
    // The switch is under the prompt's backdrop; its handler refuses while the prompt is up.
    MenuLoginMode::menuLoginObject->soundOnCallBack(nullptr);
    EXPECT_TRUE(bed.controller.isBGMEnabled);
    ASSERT_TRUE(bed.tap("rateNo"));
    MenuLoginMode::menuLoginObject->soundOnCallBack(nullptr);
    EXPECT_FALSE(bed.controller.isBGMEnabled);
}

}  // namespace
