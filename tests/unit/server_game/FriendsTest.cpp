#include <gtest/gtest.h>

#include <map>

#include "RoomRequests.h"
#include "server/social/FacebookVerifier.h"

namespace server::testing {
namespace {

// Takes the token "token-<fbid>" and reports the friends it was given.
class FakeFacebook : public FacebookVerifier {
  public:
    std::map<std::string, std::vector<std::string>> friendsOf;
    void verify(std::string facebookId, std::string token,
                std::function<void(FacebookVerdict)> done) override {
        FacebookVerdict verdict;
        verdict.ok = token == "token-" + facebookId;
        if (verdict.ok) verdict.friendFacebookIds = friendsOf[facebookId];
        done(verdict);
    }
};

struct FriendsHarness {
    Harness h;
    FakeFacebook facebook;
    FriendsHarness() {
        facebook.friendsOf = {{"fb-ann", {"fb-bob"}}, {"fb-bob", {"fb-ann"}}};
        h.service->setFacebookVerifier(&facebook);
    }
    ConnectionId facebookSignUp(const std::string& facebookId, std::string* id,
                                const std::string& pushId = "") {
        const ConnectionId c = h.connect();
        picojson::value data = h.signUpData("device-" + facebookId, facebookId);
        picojson::object& d = data.get<picojson::object>();
        d["ut"] = picojson::value("FACEBOOK");
        d["fbid"] = picojson::value(facebookId);
        d["oft"] = picojson::value("token-" + facebookId);
        d["pushid"] = picojson::value(pushId);
        h.send(c, "SIGNUP", data);
        const Received answer = h.must(c, "SIGNUP");
        if (answer.err) throw std::runtime_error("Facebook sign-up failed for " + facebookId);
        if (id) *id = answer.text("_id");
        return c;
    }
    std::vector<double> onlineNotices(ConnectionId to, const std::string& about) const {
        std::vector<double> onOff;
        for (const Received& e : h.to(to, "OFN")) {
            if (e.text("id") == about) onOff.push_back(e.number("on_off"));
        }
        return onOff;
    }
};

// The push id lets its holder send pushes to the account: friends invite with it, strangers
// must not get it, whether the account is online or read from the store.
TEST(UserInfo, ThePushIdGoesToItsOwnerAndFriendsOnly) {
    FriendsHarness f;
    std::string ann, bob;
    const ConnectionId ca = f.facebookSignUp("fb-ann", &ann, "push-ann");
    const ConnectionId cb = f.facebookSignUp("fb-bob", &bob);
    const ConnectionId stranger = f.h.signUp("device-cy");
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (!online) f.h.disconnect(ca);
        struct Case {
            ConnectionId asker;
            bool sees;
        };
        for (const Case& c : {Case{cb, true}, Case{stranger, false}}) {
            f.h.sendText(c.asker, "GUI", R"({"uid":")" + ann + R"("})");
            const Received answer = f.h.must(c.asker, "GUI");
            EXPECT_FALSE(answer.err);
            EXPECT_EQ(answer.has("pushid"), c.sees);
            EXPECT_EQ(answer.text("pushid"), c.sees ? "push-ann" : "");
        }
    }
}

// Signing up as someone else on the same connection takes the first account offline: its
// friends are told, its seat is given up, and it is no longer online to anyone.
TEST(AccountSwitch, TheFormerAccountGoesOfflineAndLeavesItsRoom) {
    FriendsHarness f;
    Harness& h = f.h;
    std::string ann, bob;
    const ConnectionId cb = f.facebookSignUp("fb-bob", &bob);
    const ConnectionId ca = f.facebookSignUp("fb-ann", &ann);
    EXPECT_EQ(f.onlineNotices(cb, ann), std::vector<double>{1});
    h.sendText(cb, "JR", quickMatchData(2));
    h.sendText(ca, "JR", quickMatchData(2));
    ASSERT_EQ(h.must(cb, "NU").text("id"), ann);

    h.send(ca, "SIGNUP", h.signUpData("device-guest", "Guest"));
    ASSERT_FALSE(h.must(ca, "SIGNUP").err);
    EXPECT_EQ(f.onlineNotices(cb, ann), (std::vector<double>{1, 0}));
    const Received left = h.must(cb, "RU");
    EXPECT_EQ(left.text("id"), ann);
    EXPECT_EQ(left.number("sno"), 2);
    EXPECT_EQ(h.service->counters().signedUp, 2u);

    // Back on a connection of its own, the account is announced again and nobody is told it
    // signed up elsewhere.
    h.clear();
    f.facebookSignUp("fb-ann", nullptr);
    EXPECT_EQ(f.onlineNotices(cb, ann), std::vector<double>{1});
    EXPECT_TRUE(h.to(ca, "LOGIN_ALERT").empty());
    EXPECT_TRUE(h.outbox.closed.empty());
}

}  // namespace
}  // namespace server::testing
