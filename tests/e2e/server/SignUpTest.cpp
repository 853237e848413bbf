/*
 * Checks what the server answers to a sign-up: the configured economy, the daily bonus, the
 * refusals, and what happens to an older connection of the same account. The server runs with the
 * settings defined at the top, and the tests expect those same numbers back. Some tests also read
 * or change the database file while the server is running, to compare an answer with the stored
 * account or to ban it. Sign-ups made through the fixture's helper open a new connection each
 * time, which stays in the shared client list.
 */
#include <gmock/gmock.h>

#include <regex>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

using ::testing::HasSubstr;

// These are top-level members without enclosing braces, as they become part of a larger JSON
// object. The economy numbers all differ, so a value that ends up under the wrong name is noticed.
const std::string kEconomy = R"("economy": {"starting_coins": 1000,
      "rooms": [{"name": "Tiny", "fee": 10, "prize": 18}, {"name": "Big", "fee": 200, "prize": 380}],
      "daily_bonus": [11, 22, 33, 44, 55], "video_bonus_coins": 7, "video_bonus_minutes": 9,
      "facebook_bonus": 300, "xp_win": 12, "xp_lose": 4, "normal_match_fee": 15},
  "play": {"minimum_version": "2.3", "update_notice": "Please update Quadrazo.",
           "ban_reason": "Blocked for cheating.", "login_alert_grace_ms": 200})";

class ServerSignUp : public ServerTest {
  protected:
    ServerSignUp() : ServerTest(kEconomy) {}

    // The newest connection is at the back of the list, and a test that goes on talking has to
    // take that one. The player name is fixed to "Name", which the later profile check relies on.
    std::optional<ServerEvent> signUp(const std::string& device, const std::string& key,
                                      const std::string& version) {
        clients.push_back(connect());
        return clients.back()->signUp(device, "Name", key, version);
    }
};

TEST_F(ServerSignUp, AGuestGetsAnAccountAndTheWholeConfiguration) {
    auto answer = signUp("device-1", kAccessKey, "2.3.1");
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->err) << answer->msg();
    const std::string id = answer->text("_id");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{24}"))) << id;
    // Days 1 and 5 are the two ends of the configured list, so a shift by one would show.
    EXPECT_EQ(answer->number("DAILY_BONUS_DAY_1"), 11);
    EXPECT_EQ(answer->number("DAILY_BONUS_DAY_5"), 55);
    EXPECT_EQ(answer->number("VIDEO_BONUS_COIN"), 7);
    EXPECT_EQ(answer->number("VIDEO_BONUS_TIME"), 9);
    // A guest is paid no Facebook bonus, so none is shown.
    EXPECT_EQ(answer->number("fbBonus"), 0);
    EXPECT_EQ(answer->number("XP_WIN"), 12);
    EXPECT_EQ(answer->number("XP_LOSE"), 4);
    EXPECT_EQ(answer->number("NORMAL_MATCH_FEE"), 15);
    // 1 goes with a bonus credited by this sign-up; the repeated sign-up below expects 0.
    EXPECT_EQ(answer->number("dbd"), 1);
    const rapidjson::Value& rooms = answer->data()["MATCH_ROOMS"];
    ASSERT_TRUE(rooms.IsArray());
    ASSERT_EQ(rooms.Size(), 2u);
    // The second entry is Big, so the rooms keep their configured order.
    EXPECT_STREQ(rooms[1]["roomName"].GetString(), "Big");
    EXPECT_EQ(rooms[1]["feeCoin"].GetInt(), 200);
    EXPECT_EQ(rooms[1]["winCoin"].GetInt(), 380);

    // The day's bonus is credited once, in the database too.
    auto row = readAccount(server.databasePath(), id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->coins, 1000 + 11);
    // The same device must get the same account back, and the balance stays at 1000 + 11 = 1011
    // instead of growing by another 11.
    auto again = signUp("device-1", kAccessKey, "2.3.1");
    ASSERT_TRUE(again && !again->err);
    EXPECT_EQ(again->text("_id"), id);
    EXPECT_EQ(again->number("dbd"), 0);
    EXPECT_EQ(readAccount(server.databasePath(), id)->coins, 1000 + 11);

    // The second sign-up took over the account, so the older connection may be closed by now; the
    // request goes through the newest.
    WireClient& client = *clients.back();
    client.request("GUI", WireClient::Fields{{"uid", id}});
    auto info = client.waitFor("GUI");
    ASSERT_TRUE(info && !info->err);
    EXPECT_EQ(info->number("coins"), 1011);
    EXPECT_EQ(info->text("uname"), "Name");
}

TEST_F(ServerSignUp, RefusesAWrongKeyAnOldVersionAndABannedAccount) {
    // The version is acceptable here, so the key alone has to cause the refusal.
    auto wrongKey = signUp("device-k", "wrongKey", "2.3");
    ASSERT_TRUE(wrongKey);
    EXPECT_TRUE(wrongKey->err);
    EXPECT_TRUE(wrongKey->text("_id").empty());

    // 2.2.9 is below 2.3 because the second part decides, 2 against 3, however many parts follow.
    // The empty string and "two" are not version numbers and must be refused as well.
    for (const char* old : {"2.2.9", "1", "", "two"}) {
        auto outdated = signUp("device-v", kAccessKey, old);
        ASSERT_TRUE(outdated) << old;
        EXPECT_TRUE(outdated->err) << old;
        EXPECT_EQ(outdated->msg(), "Please update Quadrazo.") << old;
        // A missing isBan separates an outdated client from a banned one. The data may be
        // something other than an object, so that is tested before the member is looked up.
        EXPECT_FALSE(outdated->data().IsObject() && outdated->data().HasMember("isBan")) << old;
    }

    // A version equal to the minimum is accepted.
    auto first = signUp("device-b", kAccessKey, "2.3");
    ASSERT_TRUE(first && !first->err);
    // The ban is written behind the running server's back, so the next sign-up must go by the
    // stored row.
    ASSERT_TRUE(execute(server.databasePath(),
                        "UPDATE accounts SET banned = 1 WHERE id = '" + first->text("_id") + "'"));
    auto banned = signUp("device-b", kAccessKey, "2.3");
    ASSERT_TRUE(banned);
    EXPECT_TRUE(banned->err);
    EXPECT_EQ(banned->number("isBan"), 1);
    EXPECT_FALSE(banned->msg().empty());
}

TEST_F(ServerSignUp, RequestsBeforeSignUpAreDroppedAndTheClientCanStillSignUp) {
    auto client = connect();
    client->request("GUI", WireClient::Fields{{"uid", "000000000000000000000000"}});
    client->request("JR", quickMatchRequest(2, 30000, "10"));
    // This answer also marks a point in time: both requests went out earlier on the same
    // connection, so a reply to them would be expected before it.
    auto answer = client->signUp("device-late", "Late", kAccessKey, "2.3");
    ASSERT_TRUE(answer && !answer->err);
    EXPECT_FALSE(client->has("GUI"));
    EXPECT_FALSE(client->has("JR"));
}

TEST_F(ServerSignUp, ASecondSignUpOfOneAccountAlertsAndClosesTheOlderConnection) {
    auto older = connect();
    ASSERT_TRUE(older->signUp("device-twice", "A", kAccessKey, "2.3"));
    auto newer = connect();
    auto answer = newer->signUp("device-twice", "A", kAccessKey, "2.3");
    ASSERT_TRUE(answer && !answer->err);
    // The older connection gets the alert first and is closed afterwards; the configured grace of
    // 200 ms keeps that wait short.
    EXPECT_TRUE(older->waitFor("LOGIN_ALERT"));
    EXPECT_TRUE(older->waitClosed());
    EXPECT_TRUE(newer->connected());
}

}  // namespace
}  // namespace server::e2e
