/*
 * Checks how bonuses and returned fees reach the player's balance in the online lobby. Each test
 * signs in through a social lobby bed with chosen server figures, plays the host by posting native
 * reports and the server by answering requests, then compares the controller's coins, the labels
 * and the stored wait. Bonuses credited at sign-in are already in the server's balance and are
 * only held back until collected, while a video bonus is added by the lobby and reported to the
 * server. The wait for the next video lives in the stored keys "minit" and "second", and needs
 * both its time to run out and a video to be ready.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialLobbyBed.h"
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "lobby/MenuMain.h"
#include "platform/NativeEvents.h"
#include "platform/desktop/DesktopToast.h"

namespace {

using platform::NativeEntry;

class lobby_Bonus : public ::testing::Test {
  protected:
    // False means the button could not be tapped; the coins are in the balance only after the
    // whole flight, so the time is advanced before returning.
    bool collectedAfterCoinsFly(const std::string& button) {
        if (!bed.tap(button)) return false;
        bed.advance(1.5);  // the last coin lands at 1.225 s, the popup closes at 1.325 s
        return true;
    }

    // Null when the node is missing or is not a button, so tests assert on it before the first
    // use.
    engine::Button* videoButton() {
        return dynamic_cast<engine::Button*>(bed.anyNode("lobbyVideo"));
    }

    SocialLobbyBed bed;
};

// In the daily case the server holds 1250 and the popup shows 250, so the lobby starts at 1250 -
// 250 = 1000. In the Facebook case 1750 less both bonuses, 500 and 250, gives the same 1000.
struct DailyCase {
    const char* what;
    SignupFigures figures;
    int serverCoins;    // already holding the bonus
    const char* shown;  // the popup's amount
    int shownBefore;    // the balance while the popup is up
};

class lobby_BonusDaily : public lobby_Bonus, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(lobby_BonusDaily, PopupHoldsThePendingBonusBackUntilItsCoinsFlyIn) {
    const DailyCase& c = GetParam();
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", c.serverCoins, c.figures));
    EXPECT_TRUE(bed.visible("dailyBonusLayer"));
    EXPECT_EQ(bed.automation.labelText("dailyBonusCollectAmount"), c.shown);
    EXPECT_EQ(bed.controller.coins, c.shownBefore);
    // The popup takes every tap: no panel opens behind it.
    EXPECT_FALSE(bed.tap("lobbyAvatar") && MenuMain::menuMainObject->profileOpen());

    // Counted before collecting, so that the wait below needs a new request and is not met by
    // those made while signing in.
    const std::size_t asked = bed.requestsOf("GUI").size();
    ASSERT_TRUE(collectedAfterCoinsFly("dailyBonusCollect"));
    EXPECT_FALSE(bed.tap("dailyBonusCollect"));  // gone with its popup
    // The Facebook case stands at 1000 + 500 = 1500 here; the missing 250 arrives only with the
    // server's record of 1750.
    EXPECT_EQ(bed.controller.coins, c.shownBefore + std::stoi(c.shown));
    // Then the server's own figure, which holds every bonus it credited.
    ASSERT_TRUE(bed.awaitRequests("GUI", asked + 1));
    bed.answer(ownRecord(c.serverCoins));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.coins == c.serverCoins; }));
    EXPECT_EQ(bed.textOf("lobbyCoins"), bed.textOf("profileStat1"));
    EXPECT_FALSE(bed.visible("dailyBonusLayer"));
    // Both pending figures are cleared, including the daily one that was never shown beside the
    // Facebook bonus.
    EXPECT_EQ(bed.controller.dailyBonusDay, 0);
    EXPECT_EQ(bed.controller.fbBonus, 0);
    // The server credited it with the sign-in; the lobby tells it nothing.
    bed.advanceFrames(5);
    EXPECT_TRUE(bed.requestsOf("UUI").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bonuses, lobby_BonusDaily,
    ::testing::Values(DailyCase{"daily", {2, 0}, 1250, "250", 1000},
                      // Only the Facebook bonus is shown and flies in; both were credited.
                      DailyCase{"facebookOverDaily", {2, 500}, 1750, "500", 1000}),
    [](const auto& info) { return std::string(info.param.what); });

// The second tap comes before any coin has landed; counting it would end at 1500 instead of 1250.
TEST_F(lobby_Bonus, SecondTapOnCollectFindsTheButtonDisabled) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1250, {2, 0}));
    ASSERT_TRUE(bed.tap("dailyBonusCollect"));
    EXPECT_FALSE(bed.tap("dailyBonusCollect"));
    bed.advance(1.5);
    EXPECT_EQ(bed.controller.coins, 1250);  // counted in once
}

TEST_F(lobby_Bonus, NoBonusNoPopup) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 900));
    EXPECT_FALSE(bed.visible("dailyBonusLayer"));
    EXPECT_EQ(bed.controller.coins, 900);
}

TEST_F(lobby_Bonus, WatchedVideoCreditsTheWholeBonusAndTellsTheServerTheBalance) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    bed.hostReports(static_cast<int>(NativeEntry::AddCashBagPoint));
    ASSERT_TRUE(MenuMain::menuMainObject->videoBonusOpen());
    EXPECT_EQ(bed.automation.labelText("videoBonusCollectAmount"), "25");
    ASSERT_TRUE(collectedAfterCoinsFly("videoBonusCollect"));
    EXPECT_FALSE(MenuMain::menuMainObject->videoBonusOpen());
    EXPECT_EQ(bed.controller.coins, 1025);  // ten shares of 2, the last coin with the odd 5
    EXPECT_EQ(bed.automation.labelText("lobbyCoins"), "1,025");
    // The update carries the new balance, not the 25 that was added, and no other field.
    EXPECT_EQ(bed.lastUpdatedFields(), R"({"coins":1025})");
}

TEST_F(lobby_Bonus, NextVideoWaitsTheServersMinutesAndCountsDownAcrossTheMinute) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000, {0, 0, 1, 25}));
    // Dropped so that the count below covers only what the report itself sets off.
    bed.host.calls.clear();
    bed.hostReports(static_cast<int>(NativeEntry::LoadRewardedVideoAds));
    EXPECT_EQ(bed.host.count("loadAds 3"), 1);
    EXPECT_EQ(bed.controller.getIntegerForKey("minit", -1), 1);
    // The wait starts one second above the server's whole minute, at 1:01.
    EXPECT_EQ(bed.controller.getIntegerForKey("second", -1), 1);

    bed.advance(1.0);  // 1:01 -> 0:59 in one tick
    EXPECT_EQ(MenuMain::menuMainObject->videoMinutesLeft(), 0);
    EXPECT_EQ(MenuMain::menuMainObject->videoSecondsLeft(), 59);
    EXPECT_EQ(bed.controller.getIntegerForKey("second", -1), 59);

    // A video is ready before the wait is over: the button stays dim until it ends.
    bed.controller.setBoolForKey("isVideoLoaded", true);
    // From 0:59 this reaches 0:29, so a loaded video alone does not light the button. The next
    // thirty seconds cover the remaining 29 with one to spare.
    bed.advance(30);
    ASSERT_NE(videoButton(), nullptr);
    EXPECT_FALSE(videoButton()->isEnabled());
    bed.advance(30);
    EXPECT_TRUE(videoButton()->isEnabled());
    EXPECT_EQ(bed.controller.getIntegerForKey("minit", -1), 0);
    EXPECT_EQ(bed.controller.getIntegerForKey("second", -1), 0);

    ASSERT_TRUE(bed.tap("lobbyVideo"));
    EXPECT_EQ(bed.host.count("showAds 3"), 1);
    // Playing uses up the loaded video. The default of true makes a key that was never written
    // fail the check.
    EXPECT_FALSE(bed.controller.getBoolForKey("isVideoLoaded", true));
    EXPECT_FALSE(videoButton()->isEnabled());
}

TEST_F(lobby_Bonus, WaitWithoutAVideoHoldsAtOneSecond) {
    // With zero minutes from the server the wait is just its extra second, 0:01, and it stays
    // there for as long as no video is loaded.
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000, {0, 0, 0, 25}));
    bed.controller.setBoolForKey("isVideoLoaded", false);
    bed.hostReports(static_cast<int>(NativeEntry::LoadRewardedVideoAds));
    bed.advance(5);
    EXPECT_EQ(MenuMain::menuMainObject->videoSecondsLeft(), 1);
    EXPECT_FALSE(videoButton()->isEnabled());
    // The test leaves the isVideoLoaded key alone from here on, so the button can only come alive
    // through this report; 1.5 s gives the countdown its next tick.
    bed.hostReports(static_cast<int>(NativeEntry::BtnEnable));
    bed.advance(1.5);
    EXPECT_TRUE(videoButton()->isEnabled());
}

TEST_F(lobby_Bonus, ATapOnTheDimVideoButtonSaysWhyItDoesNotPlay) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000, {0, 0, 1, 25}));
    bed.hostReports(static_cast<int>(NativeEntry::LoadRewardedVideoAds));
    bed.advance(2.0);  // 1:01 less two ticks
    ASSERT_NE(videoButton(), nullptr);
    ASSERT_FALSE(videoButton()->isEnabled());
    // Taps the middle of the button by position, since a tap by name fails on a disabled button.
    const auto tapVideo = [&] {
        const engine::Rect box = videoButton()->worldBoundingBox();
        bed.automation.tap({box.x + box.width / 2, box.y + box.height / 2});
    };
    bed.host.toasts.clear();
    tapVideo();
    EXPECT_EQ(bed.host.toasts, std::vector<std::string>{"Next free video in 0:58"});
    EXPECT_EQ(bed.host.count("showAds 3"), 0);
    // As the desktop draws it.
    ASSERT_TRUE(bed.drawFrames());
    // The bed's host only records the text, so the toast is put on the scene by hand for the
    // frame.
    platform::DesktopToast::show(*bed.director.getRunningScene(), bed.host.toasts.front(), 2);
    EXPECT_TRUE(bed.shot("lobby_video_wait_toast.png"));

    // The wait is over but no video came: that is said instead.
    bed.controller.setBoolForKey("isVideoLoaded", false);
    // Longer than the 58 s left. With no video the count holds at its last second, and the message
    // changes from the time to the reason.
    bed.advance(60);
    bed.host.toasts.clear();
    tapVideo();
    EXPECT_EQ(bed.host.toasts,
              std::vector<std::string>{"No video is ready yet: try again in a moment."});
}

// The remembered match holds a fee of 100 and a balance of 900. A record of 1000 is 900 + 100, so
// the fee came back and is announced; a record of 900 means it did not, and nothing is said.
struct RefundCase {
    const char* what;
    int coins;  // the own record's balance; 900 with the fee of 100 taken
    bool told;
};

class lobby_Refund : public lobby_Bonus, public ::testing::WithParamInterface<RefundCase> {};

TEST_P(lobby_Refund, AMatchLostWithTheServerSaysWhenItsFeeCameBack) {
    const RefundCase& c = GetParam();
    // As a match left it when its server went and the game gave up coming back.
    runningmatch::rememberLostMatch(bed.controller, 100, 900);
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", c.coins));
    EXPECT_EQ(MenuMain::menuMainObject->roomNoticeShown(), c.told);
    if (c.told) {
        EXPECT_EQ(bed.automation.labelText("roomNoticeText"),
                  "The match was called off when the server stopped: your fee of 100 came back.");
        ASSERT_TRUE(bed.drawFrames());
        EXPECT_TRUE(bed.shot("lobby_fee_came_back.png"));
        ASSERT_TRUE(bed.tap("roomNoticeOk"));
    }
    // Holds in both cases, so a later visit does not announce the same fee again.
    EXPECT_FALSE(runningmatch::refundedFee(bed.controller)) << "told once at most";
}

INSTANTIATE_TEST_SUITE_P(Balances, lobby_Refund,
                         ::testing::Values(RefundCase{"refunded", 1000, true},
                                           RefundCase{"lost", 900, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(lobby_Bonus, StoredWaitResumesLessTheTimeSinceItStarted) {
    // Five minutes stored ninety seconds ago.
    bed.controller.setBoolForKey("firstTime", true);
    bed.controller.setIntegerForKey("minit", 5);
    bed.controller.setIntegerForKey("second", 0);
    // Despite its name the key holds a clock time in milliseconds, so 90000 is ninety seconds.
    bed.controller.setDoubleForKey("pastSecond",
                                   static_cast<double>(bed.controller.currentTimeMillis() - 90000));
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    // The expected 4:01 has one minute taken off the stored five, with the seconds at 1 as at the
    // start of a fresh wait.
    EXPECT_EQ(MenuMain::menuMainObject->videoMinutesLeft(), 4);
    EXPECT_EQ(MenuMain::menuMainObject->videoSecondsLeft(), 1);
}

TEST_F(lobby_Bonus, HostReportsReachOnlyALiveLobby) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1000));
    auto& events = platform::NativeEvents::instance();
    for (NativeEntry entry : {NativeEntry::SetUserAvatar, NativeEntry::AddCashBagPoint,
                              NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds})
        EXPECT_TRUE(events.hasHandler(entry)) << platform::nativeEntryName(entry);
    ASSERT_TRUE(bed.tap("lobbyClose"));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1; }));
    // Waited for separately, because the start menu can be the current scene before the old lobby
    // is destroyed.
    ASSERT_TRUE(bed.pumpUntil([&] { return MenuMain::menuMainObject == nullptr; }));
    // Handlers must go with the lobby, or a late report would be delivered to an object that no
    // longer exists.
    for (NativeEntry entry : {NativeEntry::SetUserAvatar, NativeEntry::AddCashBagPoint,
                              NativeEntry::BtnEnable, NativeEntry::LoadRewardedVideoAds})
        EXPECT_FALSE(events.hasHandler(entry)) << platform::nativeEntryName(entry);
    bed.hostReports(static_cast<int>(NativeEntry::AddCashBagPoint));  // nothing to reach
    EXPECT_EQ(bed.currentScene(), 1);
}

// A frame to look at: only that it was saved is checked, not what it shows.
TEST_F(lobby_Bonus, FrameOfTheDailyBonus) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 1250, {2, 0}));
    EXPECT_TRUE(bed.shot("lobby_daily_bonus.png"));
}

}  // namespace
