#include <gtest/gtest.h>

#include "FrontendTestBed.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {

class AboutPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bed.launch();
        bed.advance(0.75);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(bed.tap("settingBtn.png"));
        ASSERT_TRUE(bed.tap("about_button.png"));
        ASSERT_TRUE(menu->aboutOpen());
    }

    engine::InputDispatcher& input() { return bed.director.input(); }

    FrontendTestBed bed;
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendAboutPage = AboutPageTest;

TEST_F(frontendAboutPage, ScrollsUpInTwentyFourSecondsAndStartsOverForever) {
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), -1590);
    bed.advance(12);
    EXPECT_NEAR(menu->aboutColumnY(), -1590 + 2590 / 2.0, 0.5);
    bed.advance(11.9);
    EXPECT_NEAR(menu->aboutColumnY(), 1000 - 2590 * 0.1 / 24, 0.5);
    bed.advance(0.15);
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), -1550) << "at the top it jumps back and waits 0.1 s";
    bed.advance(0.05);
    // The next rounds run from -1550: 2550 units in 24 s.
    bed.advance(12);
    EXPECT_NEAR(menu->aboutColumnY(), -1550 + 2550 / 2.0, 0.5);
    EXPECT_EQ(bed.automation.labelText("aboutVersion"), "V 2.4.1");
}

TEST_F(frontendAboutPage, ButtonsUnderThePageAreOffWhileItIsOpen) {
    EXPECT_EQ(bed.automation.findNode("PlayWithAI"), nullptr) << "disabled";
    EXPECT_EQ(bed.automation.findNode("like_button.png"), nullptr);
    EXPECT_EQ(bed.automation.findNode("sound_icon1.png"), nullptr);
    EXPECT_EQ(bed.automation.findNode("more_games.png"), nullptr);
    ASSERT_TRUE(bed.tap("aboutClose"));
    EXPECT_FALSE(menu->aboutOpen());
    EXPECT_NE(bed.automation.findNode("PlayWithAI"), nullptr);
    EXPECT_NE(bed.automation.findNode("sound_icon1.png"), nullptr);
    EXPECT_EQ(bed.state(), 5) << "the settings panel is still open under it";
    const float parked = menu->aboutColumnY();
    bed.advance(5);
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), parked) << "a closed page does not scroll";
}

TEST_F(frontendAboutPage, BackKeyClosesThePageFirstThenThePanel) {
    bed.automation.pressBack();
    EXPECT_FALSE(menu->aboutOpen());
    EXPECT_EQ(bed.state(), 5);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 3);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 8);
}

TEST_F(frontendAboutPage, DraggingMovesTheTextWithinItsBoundsAndReleaseScrollsOn) {
    bed.advance(6);  // -1590 + 2590 / 4 = -942.5
    const float start = menu->aboutColumnY();
    ASSERT_NEAR(start, -942.5, 0.5);

    input().touchBegan({360, 640});
    EXPECT_TRUE(menu->dragging());
    bed.advance(1);
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start) << "the finger holds the text";

    input().touchMoved({360, 740});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start + 100);
    // A move that would pass the top bound (420) is refused.
    input().touchMoved({360, 740 + 1400});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start + 100);
    input().touchMoved({360, 740 + 1400 - 100});
    EXPECT_FLOAT_EQ(menu->aboutColumnY(), start);

    input().touchEnded({360, 640});
    EXPECT_FALSE(menu->dragging());
    // To 600 in (600 - y) * 18 / 1720 s, then the scroll starts over at -1590.
    const double toTop = (600 - start) * 18 / 1720;
    bed.advance(toTop / 2);
    EXPECT_NEAR(menu->aboutColumnY(), (start + 600) / 2, 1.0);
    bed.advance(toTop / 2 + 0.02);
    EXPECT_NEAR(menu->aboutColumnY(), -1590, 30);
    EXPECT_LT(menu->aboutColumnY(), -1500);
}

TEST_F(frontendAboutPage, TouchesOutsideThePanelDoNotDrag) {
    input().touchBegan({5, 5});
    EXPECT_FALSE(menu->dragging());
    input().touchEnded({5, 5});
}

}  // namespace
