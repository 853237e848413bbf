#include <gtest/gtest.h>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "frontend/MenuLoginMode.h"

namespace {

// Frames of the start menu's panels and of the local setup, drawn by the offscreen renderer
// into the build folder (frames/frontend) for people to look at.
class MenuFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
        ASSERT_NE(renderer, nullptr);
        bed.director.setRenderer(std::move(renderer));
        bed.launch();
        bed.advance(0.75);
        ASSERT_EQ(bed.currentScene(), 1);
    }
    void TearDown() override {
        bed.director.reset();
        bed.director.setRenderer(nullptr);
    }

    FrontendTestBed bed;
};

// CTest selects the area's tests by this name.
using frontendMenuFrames = MenuFramesTest;

TEST_F(frontendMenuFrames, StartMenuPanels) {
    EXPECT_TRUE(bed.shot("start_menu.png"));
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    EXPECT_TRUE(bed.shot("settings_panel.png"));
    ASSERT_TRUE(bed.tap("about_button.png"));
    bed.advance(3);
    EXPECT_TRUE(bed.shot("about_page.png"));
    bed.automation.pressBack();
    bed.automation.pressBack();
    bed.automation.pressBack();
    ASSERT_EQ(bed.state(), 8);
    EXPECT_TRUE(bed.shot("exit_question.png"));
}

TEST_F(frontendMenuFrames, LocalSetupAndColourPopup) {
    ASSERT_TRUE(bed.tap("PlayWithAI"));
    bed.advance(0.1);
    ASSERT_EQ(bed.currentScene(), 2);
    ASSERT_TRUE(bed.tap("player_selection_box4.png"));
    EXPECT_TRUE(bed.shot("setup_popup.png"));
    ASSERT_TRUE(bed.tap("greyDot.png"));
    EXPECT_TRUE(bed.shot("colour_popup.png"));
}

}  // namespace
