/*
 * Tests the panels and notices of the start menu by tapping nodes by name and comparing the menu's
 * state number with what is visible, stored, played or asked of the host. State 3 is the plain
 * menu, 5 the settings, 9 the ban or update notice, 10 the connection issue and 11 the login
 * alert; closing one of them must lead back to 3. Notices are raised in two ways: by a stored flag
 * that the menu reads when it is created, or by calling its onConnect() and onReceivedError()
 * directly, so no server is needed.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {

class StartMenuPanelsTest : public ::testing::Test {
  protected:
    // Leaves the menu in its main state with the loading overlay gone. Tests about the overlay or
    // the stored flags launch by themselves, because they need an earlier moment.
    void openStartMenu() {
        bed.launch();
        bed.advance(0.75);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(bed.state(), 3);
    }

    // Compares the whole text, arguments included, as in "showShareContent '' '' 0". Calls pile up
    // over a test, so a match may stem from an earlier tap unless the list was cleared.
    bool called(const std::string& call) const {
        return std::find(bed.host.calls.begin(), bed.host.calls.end(), call) !=
               bed.host.calls.end();
    }

    FrontendTestBed bed;
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendStartMenuPanels = StartMenuPanelsTest;

TEST_F(frontendStartMenuPanels, SettingsPanelOpensFromTheMainStateAndClosesByCloseOrBack) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    EXPECT_EQ(bed.state(), 5);
    EXPECT_TRUE(bed.visible("settingsLayer"));
    ASSERT_TRUE(bed.tap("close"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(bed.visible("settingsLayer"));

    // The second opening shows that closing left the panel usable, and tries the back key as the
    // other way out.
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    bed.automation.pressBack();
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(bed.visible("settingsLayer"));
}

TEST_F(frontendStartMenuPanels, SoundSwitchSilencesAtOnceAndRestartsTheMusic) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    EXPECT_TRUE(bed.visible("sound_icon1.png"));
    EXPECT_FALSE(bed.visible("sound_icon2.png"));

    // Clears away the music of the launch and the sound of the settings button, so that the exact
    // comparison below sees only what the switch itself causes.
    bed.clearAudioHistory();
    ASSERT_TRUE(bed.tap("sound_icon1.png"));
    EXPECT_FALSE(bed.controller.isSFXEnabled);
    EXPECT_FALSE(bed.controller.isBGMEnabled);
    // The default is true, so false can only come from the store: the switch must save its setting
    // as well as change the controller.
    EXPECT_FALSE(bed.controller.getBoolForKey("isSFXEnable", true));
    EXPECT_FALSE(bed.controller.getBoolForKey("isBGMEnable", true));
    // The list is compared as a whole: the tap that turns the sound off makes no press sound of
    // its own.
    EXPECT_EQ(bed.audioHistory(), std::vector<std::string>{"stop"});
    EXPECT_TRUE(bed.visible("sound_icon2.png"));
    EXPECT_FALSE(bed.visible("sound_icon1.png"));

    bed.clearAudioHistory();
    ASSERT_TRUE(bed.tap("sound_icon2.png"));
    EXPECT_TRUE(bed.controller.isSFXEnabled);
    EXPECT_TRUE(bed.controller.isBGMEnabled);
    // On the way back the order counts too: the press sound is heard again, followed by the music.
    EXPECT_EQ(bed.audioHistory(),
              (std::vector<std::string>{"effect:sfx_btn_press.mp3", "music:bgm_ingame.mp3"}));
    EXPECT_TRUE(bed.visible("sound_icon1.png"));
}

TEST_F(frontendStartMenuPanels, StoredSoundOffShowsTheOffSwitchAndButtonsAreSilent) {
    // Stored before the launch, since the bed starts the controller's sound fields at false and
    // the launch takes the setting from these keys.
    bed.controller.setBoolForKey("isSFXEnable", false);
    bed.controller.setBoolForKey("isBGMEnable", false);
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    EXPECT_TRUE(bed.visible("sound_icon2.png"));
    EXPECT_FALSE(bed.visible("sound_icon1.png"));
    const auto history = bed.audioHistory();
    // rfind(prefix, 0) == 0 means "starts with". The history reaches back to the launch, so a
    // sound from the splash would count as well, while entries such as "stop" are allowed.
    EXPECT_EQ(std::count_if(history.begin(), history.end(),
                            [](const std::string& s) {
                                return s.rfind("effect:", 0) == 0 || s.rfind("music:", 0) == 0;
                            }),
              0);
}

TEST_F(frontendStartMenuPanels, LikeShareAndMoreGamesReachTheHost) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("like_button.png"));
    EXPECT_TRUE(called("openAppStore"));
    ASSERT_TRUE(bed.tap("share_button.png"));
    EXPECT_TRUE(called("showShareContent '' '' 0"));
    ASSERT_TRUE(bed.tap("settingBtn.png"));
    ASSERT_TRUE(bed.tap("more_games.png"));
    EXPECT_TRUE(called("openDeveloperAccount"));

    // Like and share are main-state buttons.
    bed.host.calls.clear();
    // Tapped by position, because a tap by name refuses a node that cannot be reached, and here
    // the touch itself must come to nothing. (360, 640) is the middle of the 720x1280 design,
    // which makes the point (230, 430).
    bed.automation.tap({360 - 130, 640 - 210});
    EXPECT_TRUE(bed.host.calls.empty());
}

TEST_F(frontendStartMenuPanels, LikeAndShareWaitForTheLoadingOverlay) {
    bed.launch();
    // 0.3 s lies between the opening of the menu at 0.2 s and the lifting of the overlay at 0.7 s.
    bed.advance(0.3);
    bed.host.calls.clear();
    for (const char* button : {"like_button.png", "share_button.png"}) {
        EXPECT_FALSE(bed.visible(button)) << button << " is under the overlay";
        const engine::Node* node = bed.automation.findNode(button);
        // visible() is also false for a node that does not exist, so this makes sure that the
        // button is there and merely covered.
        ASSERT_NE(node, nullptr) << button;
        bed.automation.tap(bed.automation.tapPoint(*node));
    }
    EXPECT_TRUE(bed.host.calls.empty());
}

// A stored flag together with what it must lead to: the state number, the layer shown and the
// button that closes it.
struct NoticeCase {
    const char* flag;
    int state;
    const char* layer;
    const char* okButton;
};

// Takes over the bed and helpers of the panel tests and adds the parameter, so these cases can run
// under a suite name of their own.
class StartMenuNoticeTest : public StartMenuPanelsTest,
                            public ::testing::WithParamInterface<NoticeCase> {};
using frontendStartMenuNotice = StartMenuNoticeTest;

TEST_P(frontendStartMenuNotice, StoredFlagOpensItsNoticeOnceAndOkReturnsToMain) {
    const NoticeCase& c = GetParam();
    bed.launch();
    bed.advance(0.25);  // the splash resets the flags; the lobby or match sets them later
    bed.controller.setBoolForKey(c.flag, true);
    bed.controller.createScene(1, 0);
    // Long enough for the new menu's overlay of 0.5 s to lift; the OK button could not be tapped
    // beneath it.
    bed.advance(0.6);
    EXPECT_EQ(bed.state(), c.state);
    EXPECT_TRUE(bed.visible(c.layer));
    EXPECT_FALSE(bed.controller.getBoolForKey(c.flag, true)) << "shown once";
    ASSERT_TRUE(bed.tap(c.okButton));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_FALSE(bed.visible(c.layer));
}

INSTANTIATE_TEST_SUITE_P(Notices, frontendStartMenuNotice,
                         ::testing::Values(NoticeCase{"isError", 10, "issueLayer", "IssueOk"},
                                           NoticeCase{"isLoginAlert", 11, "loginAlertLayer",
                                                      "loginAlertOk"}));

TEST_F(frontendStartMenuPanels, NoticeTextsAreTheGamesOwn) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    // labelText() gives an optional that is empty for a hidden label, so the same call tells
    // hidden from shown with a text.
    EXPECT_FALSE(bed.automation.labelText("issueMessage").has_value()) << "hidden";
    menu->onReceivedError(1);
    EXPECT_EQ(bed.state(), 10);
    EXPECT_EQ(bed.automation.labelText("issueMessage"), "server connection issue.");
}

// Walks through the choice between the two forms of the notice. With error flag 1, `isBan` of 1
// gives the ban form with BanOk alone; a missing `data` or an `isBan` of 0 gives the update form
// with UpdateNow and UpdateLater. The text is the reply's `msg` in either form.
TEST_F(frontendStartMenuPanels, SignUpRefusalShowsTheBanOrUpdateNotice) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    rapidjson::Document banned;
    banned.Parse(R"({"en":"SIGNUP","err":1,"msg":"you are banned","data":{"isBan":1}})");
    menu->onConnect(1, banned);
    EXPECT_EQ(bed.state(), 9);
    EXPECT_EQ(bed.automation.labelText("banMessage"), "you are banned");
    EXPECT_TRUE(bed.visible("BanOk"));
    EXPECT_FALSE(bed.visible("UpdateNow"));
    EXPECT_FALSE(bed.visible("UpdateLater"));
    ASSERT_TRUE(bed.tap("BanOk"));
    EXPECT_EQ(bed.state(), 3);

    rapidjson::Document update;
    // This reply has no `data` at all, so the handler must look for the member before reading
    // `isBan` from it.
    update.Parse(R"({"msg":"please update"})");
    menu->onConnect(1, update);
    EXPECT_EQ(bed.state(), 9);
    EXPECT_EQ(bed.automation.labelText("banMessage"), "please update");
    EXPECT_FALSE(bed.visible("BanOk"));
    EXPECT_TRUE(bed.visible("UpdateLater"));
    ASSERT_TRUE(bed.tap("UpdateNow"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_TRUE(called("openAppStore"));

    rapidjson::Document notBanned;
    // Here `data` is present, which shows that the value of `isBan` decides and not the mere
    // presence of the object.
    notBanned.Parse(R"({"msg":"version 3 is out","data":{"isBan":0}})");
    menu->onConnect(1, notBanned);
    EXPECT_TRUE(bed.visible("UpdateLater"));
    EXPECT_FALSE(bed.visible("BanOk"));
    ASSERT_TRUE(bed.tap("UpdateLater"));
    EXPECT_EQ(bed.state(), 3);

    rapidjson::Document other;
    other.Parse("{}");
    // The empty object has neither `msg` nor `data`, and with a flag of 7 the menu must stay as it
    // is.
    menu->onConnect(7, other);
    EXPECT_EQ(bed.state(), 3) << "only the error flag 1 opens the notice";
}

}  // namespace
