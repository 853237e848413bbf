#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "SocialRoad.h"

namespace {

using namespace std::chrono_literals;
using social::e2e::GameProcess;
using social::e2e::kAnn;
using social::e2e::signIn;

class e2e_lobbyAccount : public social::e2e::SocialRoad {
  protected:
    // As if the device's wait for the next video had run out (or its clock been moved on).
    void clearVideoWait(const GameProcess& game) {
        ASSERT_TRUE(writeSetting(game, "minit", "0"));
        ASSERT_TRUE(writeSetting(game, "second", "0"));
    }
    std::string deviceAccount(const std::string& name) const {
        return query("SELECT id FROM accounts WHERE name = '" + name + "'");
    }
};

// The video button, the overlay's video to its end, the popup's coins collected.
const std::string kWatchVideo =
    "await-visible lobbyVideo 60\n"
    "tap-node lobbyVideo\n"
    "await-visible videoBonusCollect 60\n"
    "tap-node videoBonusCollect\n"
    "await-hidden videoBonusLayer 60\n";

TEST_F(e2e_lobbyAccount, AVideoBonusInsideItsWaitIsRefusedAndTheLobbyShowsTheServersFigure) {
    GameProcess& viewer = guest("viewer");
    // A first sign-in: 1000 starting coins and the first day's 100.
    ASSERT_TRUE(viewer.start(signIn("PlayAsGuest", true) + "await-label lobbyCoins 1,100 60\n"));
    expectEnded(viewer, 300s);
    const std::string account = viewer.setting("userID");
    ASSERT_EQ(coinsOf(account), 1100);
    // Back in a fresh lobby, whose own record comes after the claim on the same connection.
    const std::string lobbyAgain = "tap-node lobbyClose\n" + signIn("PlayAsGuest", false) +
                                   "await-label lobbyCoins 1,200 60\n";

    // The first video is credited.
    ASSERT_NO_FATAL_FAILURE(clearVideoWait(viewer));
    ASSERT_TRUE(viewer.start(signIn("PlayAsGuest", false) + kWatchVideo + lobbyAgain));
    expectEnded(viewer, 300s);
    EXPECT_EQ(coinsOf(account), 1200);
    // The device waits the server's 30 minutes, counting down.
    EXPECT_GE(std::stoi("0" + viewer.setting("minit")), 29);

    // The device claims another inside the server's 30 minutes: refused, and the lobby comes
    // back from the 1,300 its coins flew to to the server's balance.
    ASSERT_NO_FATAL_FAILURE(clearVideoWait(viewer));
    ASSERT_TRUE(viewer.start(signIn("PlayAsGuest", false) + kWatchVideo +
                             "await-label lobbyCoins 1,200 60\n" + lobbyAgain));
    expectEnded(viewer, 300s);
    EXPECT_EQ(coinsOf(account), 1200);
    EXPECT_GE(std::stoi("0" + viewer.setting("minit")), 29);
    EXPECT_EQ(query("SELECT COUNT(*) FROM ledger WHERE kind = 'bonus-video'"), "1");
}

TEST_F(e2e_lobbyAccount, AGuestMovedToFacebookFromTheLobbyGetsTheFacebookAccountsCoins) {
    // The device knows a Facebook identity; the player starts as a guest.
    GameProcess& player = facebook("mover", kAnn);
    ASSERT_TRUE(player.start(signIn("PlayAsGuest", true) +
                             "await-label lobbyCoins 1,100 60\n"
                             "tap-node fbLogin\n"
                             "await-scene 1 60\n"
                             "await-scene 2 120\n"
                             "await-hidden lobbyLoading 120\n"
                             // The Facebook account's first sign-in: its bonus popup.
                             "await-visible dailyBonusCollect 60\n"
                             "tap-node dailyBonusCollect\n"
                             "await-hidden dailyBonusLayer 60\n"
                             "await-label lobbyCoins 1,600 60\n"
                             // The next start signs in to Facebook at once.
                             "tap-node lobbyClose\n" +
                             signIn("PlayAsFB", false) + "await-label lobbyCoins 1,600 60\n"));
    expectEnded(player, 400s);
    EXPECT_EQ(player.setting("connectAs"), "facebook");
    // The server keeps two accounts: the guest's coins stay with the device's account, the
    // Facebook account has its starting coins, the Facebook bonus and its first day's bonus.
    const std::string facebookAccount =
        query("SELECT id FROM accounts WHERE facebook_id = '" + kAnn.facebookId + "'");
    ASSERT_FALSE(facebookAccount.empty());
    EXPECT_EQ(player.setting("userID"), facebookAccount);
    EXPECT_EQ(coinsOf(facebookAccount), 1600);
    EXPECT_EQ(query("SELECT coins FROM accounts WHERE device_id IS NOT NULL AND device_id != ''"),
              "1100");
}

}  // namespace
