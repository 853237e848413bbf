/*
 * Drives the start menu from launch through a test bed: a test advances the time, taps buttons by
 * name or by point or presses back, then reads the scene number, the menu state and the stored
 * values. Scene 0 is the splash, 1 the start menu and 2 the lobby; state 3 is the main state, 5
 * the settings panel and 8 the exit question. Tests about the splash or the loading overlay launch
 * by hand and stop earlier, so their advances depend on how long those two last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"
#include "platform/NativeEvents.h"

namespace {

class StartMenuTest : public ::testing::Test {
  protected:
    // Launch, pass the splash (0.2 s) and the loading overlay the start menu opens with (0.5 s).
    void openStartMenu() {
        // A fatal check here returns only from this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        bed.launch();
        // Splash and overlay take 0.7 s together, which leaves 0.05 s to spare.
        bed.advance(0.75);
        ASSERT_EQ(bed.currentScene(), 1);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(bed.state(), 3);
        ASSERT_FALSE(menu->loadingShown());
    }

    FrontendTestBed bed;
    // Borrowed from the menu's own static pointer and dangling once the start menu is released, so
    // it must be fetched again after each launch.
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendStartMenu = StartMenuTest;

TEST_F(frontendStartMenu, OpensOnTheMainStateBehindAHalfSecondLoadingOverlay) {
    bed.launch();
    bed.advance(0.25);
    menu = MenuLoginMode::menuLoginObject;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bed.state(), 3);
    EXPECT_TRUE(menu->loadingShown());
    EXPECT_TRUE(bed.visible("loadingLayer"));
    // While the overlay is up the mode buttons are hidden under it, and a tap where one lies
    // does nothing.
    EXPECT_FALSE(bed.visible("PlayWithAI"));
    ASSERT_NE(bed.automation.findNode("PlayWithAI"), nullptr);
    // Tapped by position, because the hidden button still exists as a node and the touch itself
    // has to be shown to have no effect.
    bed.automation.tap(bed.automation.tapPoint(*bed.automation.findNode("PlayWithAI")));
    bed.advance(0.1);
    EXPECT_EQ(bed.currentScene(), 1);
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "");

    bed.advance(0.46);  // just past 0.5 s after the start menu was built (at 0.2 s)
    EXPECT_FALSE(menu->loadingShown());
    EXPECT_FALSE(bed.visible("loadingLayer"));
    EXPECT_TRUE(bed.visible("mainLayer"));
    for (const char* hidden :
         {"settingsLayer", "exitLayer", "rateLayer", "banLayer", "issueLayer", "loginAlertLayer"})
        EXPECT_FALSE(bed.visible(hidden)) << hidden;
}

TEST_F(frontendStartMenu, OfflineModesGoToTheLobbyWithTheirMode) {
    struct Case {
        const char* button;
        const char* playWith;
    };
    for (const Case& c : {Case{"PlayWithAI", "AI"}, Case{"PlayLocally", "Local"}}) {
        SCOPED_TRACE(c.button);
        // The case before ended in the lobby, so each one starts again from a fresh launch.
        bed.relaunchProcessState();
        ASSERT_NO_FATAL_FAILURE(openStartMenu());
        // Set to true first, so that the false expected below can only come from the tap.
        bed.controller.isOnline = true;
        // Without this the first entry would be a sound from before the tap, not the button's own.
        bed.clearAudioHistory();
        ASSERT_TRUE(bed.tap(c.button));
        EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), c.playWith);
        EXPECT_FALSE(bed.controller.isOnline);
        EXPECT_EQ(bed.currentScene(), 2) << "the lobby is built inside the tap";
        EXPECT_EQ(bed.audioHistory().front(), "effect:sfx_btn_press.mp3");
        bed.advance(0.1);
        EXPECT_EQ(MenuLoginMode::menuLoginObject, nullptr) << "the start menu is released";
    }
}

TEST_F(frontendStartMenu, ModeButtonsBelongToTheMainStateOnly) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    ASSERT_EQ(bed.state(), 5);
    // The settings panel does not cover the mode buttons, but they are not its buttons.
    bed.automation.tap({360 - 165, 640 - 10});
    EXPECT_EQ(bed.currentScene(), 1);
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "");
}

TEST_F(frontendStartMenu, BackKeyAsksBeforeLeavingAndYesEndsTheApplication) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 8);
    EXPECT_TRUE(menu->exitPending());
    EXPECT_TRUE(bed.visible("exitLayer"));
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 8) << "a second back key waits for the answer";

    ASSERT_TRUE(bed.tap("No"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(menu->exitPending());
    EXPECT_FALSE(bed.visible("exitLayer"));

    // Asking again after "No" shows that the refusal cleared the pending question; otherwise this
    // press would be swallowed like the second one above.
    bed.automation.pressBack();
    ASSERT_TRUE(bed.tap("Yes"));
    EXPECT_TRUE(bed.director.hasEnded());
}

TEST_F(frontendStartMenu, BackKeyIsIgnoredWhileTheLoadingOverlayIsShown) {
    bed.launch();
    // 0.1 s into the overlay, which runs from 0.2 s to 0.7 s.
    bed.advance(0.3);
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(MenuLoginMode::menuLoginObject->exitPending());
}

TEST_F(frontendStartMenu, TheHostsQuitRequestEndsTheGameOnlyWhileTheMenuIsShown) {
    using platform::NativeEntry;
    using platform::NativeEvents;
    // The host calls its entry point on its own thread.
    auto hostAsksToQuit = [] {
        // The join makes sure the report is posted before the test goes on, so a game still
        // running afterwards means the report is queued, not that the thread was late.
        std::thread([] { NativeEvents::post(NativeEntry::ExitGame); }).join();
    };

    bed.launch();
    hostAsksToQuit();
    bed.advance(0.05);
    EXPECT_EQ(bed.currentScene(), 0);
    EXPECT_FALSE(bed.director.hasEnded()) << "the splash has no quit handler";

    // Now 0.75 s after launch. The hasEnded check after the next request also shows that the one
    // made during the splash was not kept for the menu's handler.
    bed.advance(0.7);
    ASSERT_EQ(bed.currentScene(), 1);
    EXPECT_TRUE(NativeEvents::instance().hasHandler(NativeEntry::ExitGame));
    hostAsksToQuit();
    EXPECT_FALSE(bed.director.hasEnded()) << "the report waits for the main thread";
    bed.advance(0.1);
    EXPECT_TRUE(bed.director.hasEnded());

    // The menu takes its handler with it.
    bed.relaunchProcessState();
    EXPECT_FALSE(NativeEvents::instance().hasHandler(NativeEntry::ExitGame));
    hostAsksToQuit();
    bed.advance(0.1);
    EXPECT_FALSE(bed.director.hasEnded());
}

}  // namespace
