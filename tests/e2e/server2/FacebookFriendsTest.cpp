/*
 * Signs players up with Facebook tokens and checks what follows: one account per id, a bonus paid
 * once, forged tokens refused, and friends told of each other. Players are kept in the fixture's
 * client list, and the checks read the events queued for each of them.
 */
#include "SocialSupport.h"

namespace server::e2e {
namespace {

using FacebookSignUpTest = SocialServerTest;
using FriendsTest = SocialServerTest;

// Asks for the player's own record; a refusal or a timeout gives -1, which no expected balance
// equals.
long long coinsOf(WireClient& client) {
    client.request("GUI", WireClient::Fields{{"uid", client.userId}});
    auto info = client.waitFor("GUI");
    return info && !info->err ? info->number("coins") : -1;
}

TEST_F(FacebookSignUpTest, SignedTokenMakesOneAccountThatGetsTheBonusOnce) {
    clients.push_back(connect());
    WireClient& first = *clients.back();
    auto answer = facebookSignUp(first, "fb-ann", "Ann");
    ASSERT_TRUE(answer && !answer->err);
    // The answer names the bonus this sign-up paid, for the game to show it once.
    EXPECT_EQ(answer->number("fbBonus"), 500);
    const std::string id = first.userId;
    ASSERT_EQ(id.size(), 24u);
    // Starting coins, the first day's bonus (100) and the Facebook bonus (500).
    EXPECT_EQ(coinsOf(first), kStartingCoins + 100 + 500);
    first.close();

    clients.push_back(connect());
    auto again = facebookSignUp(*clients.back(), "fb-ann", "Ann");
    ASSERT_TRUE(again && !again->err);
    EXPECT_EQ(again->text("_id"), id);
    // The same Facebook id finds the same account, so neither this bonus nor the daily one is paid
    // again and the balance stays at the start plus 600.
    EXPECT_EQ(again->number("fbBonus"), 0);
    EXPECT_EQ(coinsOf(*clients.back()), kStartingCoins + 100 + 500);
}

TEST_F(FacebookSignUpTest, TokensNotSignedForThatIdAreRefused) {
    struct Case {
        const char* what;
        std::string facebookId;
        std::string token;
    };
    // The last case uses "-", which guest sign-ups send as their Facebook id, with a token that
    // lacks its first character.
    const Case cases[] = {
        {"another id's token", "fb-ann",
         DevelopmentVerifier::tokenFor(kDevelopmentSecret, "fb-bob")},
        {"another secret", "fb-ann",
         DevelopmentVerifier::tokenFor("some-other-secret-123", "fb-ann")},
        {"no token", "fb-ann", "NONE"},
        {"no Facebook id", "-", DevelopmentVerifier::tokenFor(kDevelopmentSecret, "-").substr(1)},
    };
    for (const Case& c : cases) {
        auto client = connect();
        auto answer = facebookSignUp(*client, c.facebookId, "Ann", c.token);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_TRUE(answer->err) << c.what;
        EXPECT_FALSE(answer->msg().empty()) << c.what;
        // Still not signed up: requests are dropped.
        client->request("GN", "{}");
        // Silence can only be shown by waiting, so a passing run spends half a second here per
        // case, about two seconds in all.
        EXPECT_FALSE(client->waitFor("GN", {}, std::chrono::milliseconds(500))) << c.what;
    }
}

TEST_F(FriendsTest, FriendsSeeEachOtherInTheListAndComingAndGoing) {
    // Ann has to come first: her list is then empty, and Bob's arrival is the first OFN she gets.
    WireClient& ann = facebookPlayer("fb-ann", "Ann");
    auto annList = ann.waitFor("GFI");
    ASSERT_TRUE(annList);
    EXPECT_TRUE(friendIds(*annList).empty());  // Bob has no account yet

    WireClient& bob = facebookPlayer("fb-bob", "Bob");
    auto bobList = bob.waitFor("GFI");
    ASSERT_TRUE(bobList);
    EXPECT_EQ(friendIds(*bobList), std::vector<std::string>{ann.userId});
    auto bobOnline = ann.waitFor("OFN");
    ASSERT_TRUE(bobOnline);
    EXPECT_EQ(bobOnline->text("id"), bob.userId);
    EXPECT_EQ(bobOnline->text("un"), "Bob");
    EXPECT_EQ(bobOnline->number("on_off"), 1);

    // A guest is nobody's friend and hears nothing.
    WireClient& guest = player("guest-1");
    EXPECT_FALSE(guest.has("GFI"));

    const std::string annId = ann.userId;
    ann.close();
    // Matching on the id skips any OFN about somebody else.
    auto annOffline =
        bob.waitFor("OFN", [&](const ServerEvent& e) { return e.text("id") == annId; });
    ASSERT_TRUE(annOffline);
    EXPECT_EQ(annOffline->number("on_off"), 0);

    // The relation was stored both ways: Ann's next sign-up lists Bob.
    WireClient& annAgain = facebookPlayer("fb-ann", "Ann");
    auto annNext = annAgain.waitFor("GFI");
    ASSERT_TRUE(annNext);
    EXPECT_EQ(friendIds(*annNext), std::vector<std::string>{bob.userId});
    // The on_off condition separates Ann's return from an OFN that reports her leaving.
    auto annBack = bob.waitFor("OFN", [&](const ServerEvent& e) {
        return e.text("id") == annId && e.number("on_off") == 1;
    });
    EXPECT_TRUE(annBack);
    // has() does not wait, so this comes last, after Bob has already received the news of Ann
    // leaving and returning.
    EXPECT_FALSE(guest.has("OFN"));
}

}  // namespace
}  // namespace server::e2e
