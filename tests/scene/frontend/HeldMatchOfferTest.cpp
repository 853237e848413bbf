// A game killed during an online match and started again offers to go back to it while the
// server still holds the seat.
#include <gtest/gtest.h>

#include <string>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "frontend/MenuLoginMode.h"

namespace {

class frontendHeldMatch : public ::testing::Test {
  protected:
    // The mark a match renewed `secondsAgo` before the game was killed.
    void killedDuringAMatch(double secondsAgo) {
        bed.controller.setDoubleForKey(
            "runningMatchSince",
            static_cast<double>(bed.controller.currentTimeMillis()) - secondsAgo * 1000);
    }
    void launch() {
        bed.launch();
        bed.advance(0.75);
        ASSERT_NE(MenuLoginMode::menuLoginObject, nullptr);
    }

    FrontendTestBed bed;
};

TEST_F(frontendHeldMatch, AMatchHeldAMomentAgoIsOfferedUntilTheSeatWouldBeGone) {
    killedDuringAMatch(20);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_EQ(bed.state(), 3) << "the menu stays usable around the offer";
    EXPECT_EQ(bed.automation.labelText("heldMatchMessage"), "Your online match is still on.");
    ASSERT_TRUE(bed.visible("HeldMatchPlay"));
    EXPECT_TRUE(bed.visible("PlayAsGuest"));

    auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
    ASSERT_NE(renderer, nullptr);
    bed.director.setRenderer(std::move(renderer));
    EXPECT_TRUE(bed.shot("start_menu_held_match.png"));
    bed.director.setRenderer(nullptr);

    bed.advance(41);  // the 60 s of the server's grace are over
    EXPECT_FALSE(bed.visible("HeldMatchPlay"));
}

TEST_F(frontendHeldMatch, ItsButtonLogsInForTheMatch) {
    killedDuringAMatch(5);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(bed.tap("HeldMatchPlay"));
    EXPECT_TRUE(MenuLoginMode::menuLoginObject->loadingShown());
    EXPECT_EQ(MenuLoginMode::menuLoginObject->pending(), "playAsGuest");
    EXPECT_FALSE(bed.visible("HeldMatchPlay"));
    EXPECT_FALSE(runningmatch::held(bed.controller)) << "offered once";
}

TEST_F(frontendHeldMatch, ASeatTheServerHasGivenAwayIsNotOffered) {
    killedDuringAMatch(runningmatch::kSeatHeldSeconds + 5);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_FALSE(bed.visible("HeldMatchPlay"));
}

}  // namespace
