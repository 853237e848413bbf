#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ostream>
#include <string>

#include "SocialLobbyBed.h"
#include "app/GameController.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/OnlineLogin.h"
#include "frontend/SocialSignIn.h"
#include "online/SEngineIO.h"
#include "platform/SocialPlugins.h"
#include "platform/desktop/DesktopSocial.h"

namespace {

// CTest selects the area's tests by this name.
class lobby_SocialSignIn : public ::testing::Test {
  protected:
    // The desktop stand-in logs in as this identity.
    void facebookIdentity(const std::string& id, const std::string& name) {
        bed.controller.clientConfig.facebookDevId = id;
        bed.controller.clientConfig.facebookDevName = name;
        bed.controller.clientConfig.facebookDevToken = "token-" + id;
    }
    // The ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void openStartMenu() {
        bed.launch();
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 1 && bed.state() == 3; }));
        bed.advance(0.6);
    }
    // Reads from the latest sign-up request. The field must be present and a string, since
    // GetString() accepts nothing else.
    std::string signupField(const char* name) {
        rapidjson::Document request;
        if (!bed.lastRequest("SIGNUP", request)) return "<none>";
        return request["data"][name].GetString();
    }

    SocialLobbyBed bed;
};

TEST_F(lobby_SocialSignIn, AFacebookLoginKeepsTheNameShortAndSignsUpWithTheWholeName) {
    facebookIdentity("fb-4242", "Abcdefghijkl");
    // Set before the launch. The sign-up goes out as a Facebook one although the button tapped
    // below is the guest's.
    bed.controller.setStringForKey("connectAs", "facebook");
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    ASSERT_TRUE(bed.tap("PlayAsGuest"));
    ASSERT_TRUE(bed.awaitRequests("SIGNUP"));

    // Twelve characters are cut to nine plus two dots for the device's own copy; only the sign-up
    // carries all twelve.
    EXPECT_EQ(bed.controller.getStringForKey("facebookName", ""), "Abcdefghi..");
    EXPECT_EQ(bed.controller.getStringForKey("facebookID", ""), "fb-4242");
    EXPECT_EQ(signupField("uname"), "Abcdefghijkl") << "the server gets the whole name";
    EXPECT_EQ(signupField("ut"), "FACEBOOK");
    EXPECT_EQ(signupField("fbid"), "fb-4242");
    // The identity has no mail address; this one is built from the id.
    EXPECT_EQ(signupField("email"), "fb-4242@facebook.com");
    EXPECT_EQ(signupField("oft"), "token-fb-4242");
    EXPECT_EQ(signupField("pushid"), social::desktopPushPlayerId())
        << "the push id asked for by the start menu goes with the sign-up";
    EXPECT_TRUE(onlinelogin::isFacebookLoggedIn());

    // The lobby, scene 2, opens only once the sign-up has been answered.
    bed.answer(R"({"en":"SIGNUP","data":{"_id":"me0000000000000000000001"}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 2; }));
}

// The account type before the cancelled login, and the login the new start menu must then have
// under way. An empty `pendingAfter` means none.
struct CancelCase {
    const char* name;
    const char* connectAs;
    const char* pendingAfter;  // the new start menu's own login, if any
    // Keeps test names short in CTest.
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class lobby_SocialSignInCancel : public lobby_SocialSignIn,
                                 public ::testing::WithParamInterface<CancelCase> {};

// A cancelled login (no development identity) brings a new start menu; only a guest who tried
// to switch is logged in as the guest again.
TEST_P(lobby_SocialSignInCancel, BringsTheStartMenuBack) {
    facebookIdentity("", "");
    bed.controller.setStringForKey("connectAs", GetParam().connectAs);
    ASSERT_NO_FATAL_FAILURE(openStartMenu());
    // Kept only to be compared. Once a new menu has taken its place, this pointer must not be
    // followed.
    const MenuLoginMode* first = MenuLoginMode::menuLoginObject;
    onlinelogin::loginWithFacebook();
    EXPECT_EQ(MenuLoginMode::menuLoginObject, first) << "the plug-in answers later, not inside";
    ASSERT_TRUE(bed.pumpUntil([&] { return MenuLoginMode::menuLoginObject != first; }));
    // The wait above also ends on a null pointer, so this is checked before pending() is called.
    ASSERT_NE(MenuLoginMode::menuLoginObject, nullptr);
    EXPECT_EQ(bed.currentScene(), 1);
    EXPECT_EQ(MenuLoginMode::menuLoginObject->pending(), GetParam().pendingAfter);
    EXPECT_FALSE(bed.controller.getBoolForKey("isFbCancel", false)) << "taken or never set";
    EXPECT_FALSE(onlinelogin::isFacebookLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(Accounts, lobby_SocialSignInCancel,
                         ::testing::Values(CancelCase{"facebook", "facebook", ""},
                                           CancelCase{"guest", "guest", "playAsGuest"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(lobby_SocialSignIn, APushIdArrivingInTheLobbyIsSentToTheServer) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 500));
    EXPECT_EQ(bed.controller.pushId, social::desktopPushPlayerId());
    // Entering the lobby has already filled the id. Emptied here, it can only come back through a
    // new report.
    bed.controller.pushId.clear();
    social::push().idsAvailable();
    EXPECT_TRUE(bed.controller.pushId.empty()) << "reported on a later frame";
    EXPECT_EQ(bed.lastUpdatedFields(), R"({"pushid":")" + social::desktopPushPlayerId() + R"("})");
    EXPECT_EQ(bed.controller.pushId, social::desktopPushPlayerId());
}

TEST_F(lobby_SocialSignIn, AProfileAnswerOutsideTheStartMenuOnlyUpdatesTheSettings) {
    ASSERT_TRUE(bed.enterLobby("PlayAsGuest", 500));
    // Compared at the end: an answer that arrives in the lobby must not start another sign-up.
    const std::size_t signups = bed.requestsOf("SIGNUP").size();
    // Characters, not bytes: the emoji is one.
    static constexpr const char* kEmojiCut =
        "Zo\xC3\xAB\xF0\x9F\x98\x80"
        "abcde..";
    // The two stored values are what the settings must hold after the answer, whether or not it
    // changed them.
    struct Answer {
        const char* json;
        const char* storedName;
        const char* storedId;
    };
    // The order matters, as each answer works on what the one before left. Nine characters are
    // kept whole and ten are cut to nine plus dots. The third has no id, so "8" stays; the last
    // two have wrong types or no JSON and change nothing. The emoji literals are split after \x80,
    // because the letters a to f would be read as more hex digits.
    for (const Answer& a :
         {Answer{R"({"id":"7","name":"Ninechars"})", "Ninechars", "7"},
          Answer{R"({"id":"8","name":"Tencharsxx"})", "Tencharsx..", "8"},
          Answer{"{\"name\":\"Zo\xC3\xAB\xF0\x9F\x98\x80"
                 "abcdefg\"}",
                 kEmojiCut, "8"},
          Answer{R"({"name":42,"id":null})", kEmojiCut, "8"}, Answer{"not json", kEmojiCut, "8"}}) {
        SocialSignIn::instance().onAPI("fbID", a.json);
        EXPECT_EQ(bed.controller.getStringForKey("facebookName", ""), a.storedName) << a.json;
        EXPECT_EQ(bed.controller.getStringForKey("facebookID", ""), a.storedId) << a.json;
    }
    // Gives a sign-up or change of scene set off by the answers time to show.
    bed.advanceFrames(2);
    EXPECT_EQ(bed.currentScene(), 2);
    EXPECT_EQ(bed.requestsOf("SIGNUP").size(), signups);
}

TEST_F(lobby_SocialSignIn, TheDefaultListenersFillTheirSlotsOnlyForZero) {
    SEngineIO* io = SEngineIO::getInstance();
    // The object is shared by the whole process, so slots filled earlier would hide what the calls
    // below do.
    io->resetForTesting();
    SocialSignIn::instance().setSEngineIOListener(1);
    EXPECT_FALSE(io->onSignupDone);
    SocialSignIn::instance().setSEngineIOListener(0);
    EXPECT_TRUE(io->onSignupDone && io->onPhotoUpload && io->onPhotoDownload &&
                io->onSendNotificationToFriend && io->onGetNotification &&
                io->onDeleteNotification && io->onUpdateUserInfoEvent);
    EXPECT_FALSE(io->onJoinRoomDone) << "no other slot";

    // Emptied again, so that only the launch can have filled the slot checked next.
    io->resetForTesting();
    bed.launch();  // the splash installs them
    EXPECT_TRUE(io->onUpdateUserInfoEvent);
}

}  // namespace
