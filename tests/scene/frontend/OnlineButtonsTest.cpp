/*
 * Tests the online buttons of the start menu, from the tap through the internet check to a login
 * or a toast. A test leaves the check on the bed's dead URL or points it at a LocalHttpServer with
 * a chosen reply, opens the menu, taps, and pumps until the reply has had its effect. HeldReply
 * keeps a request open so that the menu can be looked at, or left, in the meantime. The stored
 * keys `playWith` and `connectAs` show which button was pressed and which kind of login is
 * remembered.
 */
#include <gtest/gtest.h>

#include "FrontendTestBed.h"
#include "HeldReply.h"
#include "LocalHttpServer.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "frontend/MenuLoginMode.h"

using quadrazo::test::HeldReply;
using quadrazo::test::LocalHttpServer;

namespace {

class OnlineButtonsTest : public ::testing::Test {
  protected:
    // The menu opens 0.2 s after launch and its overlay lifts 0.5 s later, at 0.7 s, so 0.75 s is
    // just past both. A failed ASSERT here leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void openStartMenu() {
        bed.launch();
        bed.advance(0.75);
        menu = MenuLoginMode::menuLoginObject;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(bed.state(), 3);
    }
    void useInternetCheck(const std::string& url) {
        bed.controller.clientConfig.internetCheckUrl = url;
    }

    FrontendTestBed bed;
    // Points at the menu that was current when it was fetched. After a change of scene it must be
    // fetched again before use.
    MenuLoginMode* menu = nullptr;
};

// CTest selects the area's tests by this name.
using frontendOnlineButtons = OnlineButtonsTest;

TEST_F(frontendOnlineButtons, DeviceWithoutAnIdGetsATellingToastAndNothingElse) {
    // The text "null", not a null pointer, is what the menu takes as a missing id. The empty
    // `playWith` below shows that it gives up before storing the choice.
    bed.host.uniqueId = "null";
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    EXPECT_EQ(bed.host.toasts, std::vector<std::string>{"Something went wrong..!"});
    EXPECT_FALSE(menu->loadingShown());
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "");
    EXPECT_TRUE(bed.visible("PlayAsGuest")) << "enabled again";
}

TEST_F(frontendOnlineButtons, NoInternetToastsAndGivesTheButtonsBack) {
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    // These checks look at the time between the tap and the answer: the overlay is up, the login
    // is pending and the button is already remembered.
    EXPECT_TRUE(menu->loadingShown());
    EXPECT_EQ(menu->pending(), "playAsGuest");
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "Guest");
    // A refused connection arrives in real time, so a fixed advance() of the game clock could look
    // too early.
    ASSERT_TRUE(bed.pumpUntil([&] { return !bed.host.toasts.empty(); }));
    EXPECT_EQ(bed.host.toasts, std::vector<std::string>{"check internet connection...!"});
    EXPECT_FALSE(bed.controller.isInternetOn);
    EXPECT_FALSE(menu->loadingShown());
    EXPECT_EQ(menu->pending(), "");
    EXPECT_FALSE(bed.controller.isOnline);
    for (const char* mode : {"PlayAsGuest", "PlayAsFB", "PlayWithAI", "PlayLocally"})
        EXPECT_TRUE(bed.visible(mode)) << mode;
    // The default is "x", so the empty text comes from the store; a missing key would have given
    // "x".
    EXPECT_EQ(bed.controller.getStringForKey("connectAs", "x"), "") << "nothing stored";
}

TEST_F(frontendOnlineButtons, AnAnswerOtherThanOkIsNoInternet) {
    LocalHttpServer site;
    ASSERT_TRUE(site.ok());
    // 204 counts as success in HTTP, yet the menu treats it as no internet. The check therefore
    // needs a page that answers 200, as in the next test.
    site.route("/generate_204", [] { return LocalHttpServer::Reply{204, "", "text/plain"}; });
    useInternetCheck(site.url("/generate_204"));
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsFB"));
    ASSERT_TRUE(bed.pumpUntil([&] { return !bed.host.toasts.empty(); }));
    EXPECT_EQ(bed.host.toasts.front(), "check internet connection...!");
    EXPECT_FALSE(bed.controller.isInternetOn);
}

TEST_F(frontendOnlineButtons, FirstOnlineLoginIsAGuestLoginThatWaitsForTheOnlineClient) {
    LocalHttpServer site;
    ASSERT_TRUE(site.ok());
    site.routeStatic("/", "<html></html>", "text/html");
    useInternetCheck(site.url("/"));
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsFB"));
    // The button does not choose the kind of login: PlayAsFB is only remembered as "Friends" in
    // `playWith`, while the empty `connectAs` leads to a guest login.
    EXPECT_EQ(menu->pending(), "playAsGuest") << "no stored connectAs: a guest login";
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "Friends");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.isInternetOn; }));
    // One tap must send one request, even though many frames may pass before the answer.
    EXPECT_EQ(site.requestsFor("/"), 1);
    EXPECT_EQ(site.lastMethodFor("/"), "GET");
    EXPECT_EQ(bed.controller.getStringForKey("connectAs", ""), "guest");
    EXPECT_TRUE(bed.controller.isOnline);
    EXPECT_EQ(menu->pending(), "");
    EXPECT_TRUE(bed.host.toasts.empty());

    // Nothing listens at the game server's port: the refused connection ends the login on the
    // connection notice, with the overlay gone.
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.state() == 10; }));
    EXPECT_FALSE(menu->loadingShown());
    EXPECT_TRUE(bed.visible("IssueOk"));
    EXPECT_EQ(bed.automation.labelText("issueMessage"), "server connection issue.");
    EXPECT_EQ(bed.automation.labelText("issueDetail"), "The game server cannot be reached.");
    EXPECT_TRUE(bed.host.toasts.empty());
    ASSERT_TRUE(bed.tap("IssueOk"));
    EXPECT_EQ(bed.state(), 3);
    EXPECT_TRUE(bed.visible("PlayAsGuest"));
}

// The reverse of the first login: the guest button is pressed, but the stored "facebook" decides
// and the pending login is playAsFB.
TEST_F(frontendOnlineButtons, StoredFacebookAccountAsksForAFacebookLogin) {
    bed.controller.setStringForKey("connectAs", "facebook");
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    EXPECT_EQ(menu->pending(), "playAsFB");
    EXPECT_EQ(bed.controller.getStringForKey("playWith", ""), "Guest");
}

TEST_F(frontendOnlineButtons, AnswerArrivingAfterTheMenuWentIsDropped) {
    LocalHttpServer site;
    HeldReply gate;  // goes first, so a held request is let go before the server joins its thread
    ASSERT_TRUE(site.ok());
    site.route("/slow", [&] {
        gate.hold();
        return LocalHttpServer::Reply{500, "down", "text/plain"};
    });
    useInternetCheck(site.url("/slow"));
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    // The request has to be at the server before the menu goes. Otherwise the test could pass
    // without an answer ever having been under way.
    ASSERT_TRUE(bed.pumpUntil([&] { return site.requestsFor("/slow") == 1; }));

    bed.controller.createScene(1, 0);
    bed.advance(0.1);  // the old menu is released and its request cut off
    gate.release();
    // The order matters: first the server finishes the reply, then the client has no request left,
    // and then half a second of game time gives a late callback the chance to show its toast.
    ASSERT_TRUE(bed.pumpUntil([&] { return site.finishedRequests() == 1; }));
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.director.http().pending() == 0; }));
    bed.advance(0.5);
    EXPECT_TRUE(bed.host.toasts.empty()) << "the failure must not reach the new menu";
}

// `flag` is the stored switch that asks for the login to be resumed, `connectAs` the account kind
// stored beside it, and `pending` the login the menu is expected to start.
struct ResumedLogin {
    const char* flag;
    const char* connectAs;
    const char* pending;
};

// The base is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ResumedLoginTest : public OnlineButtonsTest,
                         public ::testing::WithParamInterface<ResumedLogin> {};
using frontendResumedLogin = ResumedLoginTest;

// The lobby (a guest moving to Facebook) or a failed Facebook login sends the player back to
// the start menu, which picks the login up again behind its overlay.
TEST_P(frontendResumedLogin, StartMenuResumesTheLoginBehindItsOverlay) {
    const ResumedLogin& c = GetParam();
    LocalHttpServer site;
    HeldReply gate;
    ASSERT_TRUE(site.ok());
    site.route("/held", [&] {
        gate.hold();
        return LocalHttpServer::Reply{503, "", "text/plain"};
    });
    useInternetCheck(site.url("/held"));
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayWithAI"));
    ASSERT_EQ(bed.currentScene(), 2);
    bed.controller.setStringForKey("connectAs", c.connectAs);
    // Set only after the launch, because the splash clears such flags; the menu created next is
    // the one that reads it.
    bed.controller.setBoolForKey(c.flag, true);
    bed.controller.createScene(1, 0);

    // The earlier pointer belongs to the menu that was left for the lobby. The new one exists as
    // soon as createScene() returns, with its login already pending.
    menu = MenuLoginMode::menuLoginObject;
    EXPECT_EQ(menu->pending(), c.pending);
    // Reading with a default of true proves that false was stored, since a missing key would read
    // as true.
    EXPECT_FALSE(bed.controller.getBoolForKey(c.flag, true));
    // An ordinary overlay is gone after 0.5 s, so one still up at 0.6 s is there for the login.
    bed.advance(0.6);
    EXPECT_TRUE(menu->loadingShown()) << "the overlay stays up for the login";
    gate.release();
    ASSERT_TRUE(bed.pumpUntil([&] { return !bed.host.toasts.empty(); }));
    EXPECT_EQ(bed.host.toasts.front(), "check internet connection...!");
    EXPECT_FALSE(menu->loadingShown());
}

// Both cases store "guest", so the flag alone makes the difference: isGuestToFb overrides the
// stored kind and asks for Facebook, isFbCancel stays with the guest login.
INSTANTIATE_TEST_SUITE_P(FromLobbyAndFacebook, frontendResumedLogin,
                         ::testing::Values(ResumedLogin{"isGuestToFb", "guest", "playAsFB"},
                                           ResumedLogin{"isFbCancel", "guest", "playAsGuest"}));

}  // namespace
