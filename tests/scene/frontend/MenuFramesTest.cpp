/*
 * Opens the start menu's panels and the local setup by taps and back keys, and has a frame of each
 * drawn, saved and checked. SetUp gives the shared director an offscreen renderer before the
 * launch, and TearDown takes it away again. In between, shows() is called after each step, so a
 * test is a walk through the screens in which every frame depends on the taps before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FrameChecks.h"
#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/render/SdlRenderer.h"
#include "frontend/MenuLoginMode.h"

namespace {

// Frames of the start menu's panels and of the local setup, drawn by the offscreen renderer
// into the build folder (frames/frontend) for people to look at, and checked for what a
// player must see in them.
class MenuFramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto renderer = engine::SdlRenderer::createOffscreen(720, 1280);
        ASSERT_NE(renderer, nullptr);
        // The director takes over the renderer, so the local pointer is empty from here on.
        bed.director.setRenderer(std::move(renderer));
        bed.launch();
        bed.advance(0.75);
        ASSERT_EQ(bed.currentScene(), 1);
        std::filesystem::create_directories(FrontendTestBed::framesFolder());
    }
    ::testing::AssertionResult shows(const std::string& file,
                                     std::initializer_list<std::string_view> nodes,
                                     std::span<const testsupport::Probe> probes = {}) {
        // Builds the path in the frames folder and returns the checker's result, so EXPECT_TRUE
        // prints its message and the walk goes on after a failed frame.
        return frames.check(FrontendTestBed::framesFolder() + "/" + file, nodes, probes);
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed. The director is reset while the
        // renderer still exists, and only then is the renderer dropped.
        bed.director.reset();
        bed.director.setRenderer(nullptr);
    }

    FrontendTestBed bed;
    testsupport::FrameChecks frames{bed.director};
};

// CTest selects the area's tests by this name.
using frontendMenuFrames = MenuFramesTest;

using testsupport::Probe;

TEST_F(frontendMenuFrames, StartMenuPanels) {
    const Probe startMenu[] = {{"the friends button", {100, 840}, {247, 141, 34}},
                               {"the computer button", {100, 570}, {60, 176, 59}},
                               {"the settings button", {335, 420}, {154, 96, 229}}};
    EXPECT_TRUE(shows("start_menu.png",
                      {"PlayWithAI", "PlayLocally", "settingBtn.png", "gameTitle.png"}, startMenu));
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    EXPECT_TRUE(shows("settings_panel.png", {"settingTitle.png", "about_button.png"}));
    ASSERT_TRUE(bed.tap("about_button.png"));
    // Three seconds of scrolling move the text by about 324 units, so the frame shows the page
    // under way and not at its opening position.
    bed.advance(3);
    EXPECT_TRUE(shows("about_page.png", {}));
    // Three levels lie open, so three presses are needed: the about page, the settings panel, and
    // then the menu itself, which answers with the exit question in state 8.
    bed.automation.pressBack();
    bed.automation.pressBack();
    bed.automation.pressBack();
    ASSERT_EQ(bed.state(), 8);
    EXPECT_TRUE(
        shows("exit_question.png", {"ExitGameTitle.png", "yes_button.png", "no_button.png"}));
}

TEST_F(frontendMenuFrames, LocalSetupAndColourPopup) {
    ASSERT_TRUE(bed.tap("PlayWithAI"));
    bed.advance(0.1);
    ASSERT_EQ(bed.currentScene(), 2);
    ASSERT_TRUE(bed.tap("player_selection_box4.png"));
    EXPECT_TRUE(shows("setup_popup.png", {"player_selection_box4.png", "Play_button.png"}));
    // The popup exists only after this tap, so its probes have to wait until the setup frame has
    // been checked.
    ASSERT_TRUE(bed.tap("greyDot.png"));
    const Probe colourPopup[] = {{"the ticked seat's box", {196, 582}, {146, 222, 123}},
                                 {"the popup's play button", {270, 450}, {73, 185, 65}}};
    EXPECT_TRUE(shows("colour_popup.png", {}, colourPopup));
}

}  // namespace
