/*
 * Follows friends and invitations through the online lobby for a player signed in with Facebook.
 * The tests play the server by answering requests in the order the lobby makes them: the friend
 * list first, then one record per friend, then the room, notification and join messages. Names and
 * invitation texts pass through JSON nested in JSON, so one player name is full of characters that
 * need escaping. Since answers are handled as the bed pumps, a test waits for a visible result
 * before it taps on.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>

#include "SocialLobbyBed.h"
#include "app/GameController.h"
#include "app/PushNotifications.h"
#include "engine/ui/CheckBox.h"
#include "lobby/MenuMain.h"

namespace {

// A name with a quote, a backslash and an emoji: every text that carries it must stay whole.
constexpr const char* kTrickyName = "Zo\xC3\xAB \"Z\" \\ \xF0\x9F\x98\x80";
// As the Facebook profile answer keeps it: nine characters and "..".
constexpr const char* kStoredName = "Zo\xC3\xAB \"Z\" \\..";

// The name is pasted in unescaped, so it must already be valid inside a JSON string. The push id
// is built from the id: "friendB" gets "push-friendB", which the invitation test looks for later.
std::string friendRecord(const std::string& id, const std::string& name) {
    return R"({"en":"GUI","data":{"_id":")" + id + R"(","uname":")" + name +
           R"(","pushid":"push-)" + id + R"(","coins":10}})";
}

// The msg property is a string that itself holds a JSON object, so its quotes carry one more
// backslash than the outer ones and the reader has to parse twice.
std::string invitation(const std::string& nid, const std::string& sender, const std::string& room,
                       int fee) {
    return R"({"nid":")" + nid + R"(","senderId":")" + sender +
           R"(","receiverId":"me","property":{"msg":"{\"msg\":\"x invites you to play Ludo\",)" +
           R"(\"room_id\":\")" + room + R"(\",\"room_amt\":)" + std::to_string(fee) + R"(}"}})";
}

class lobby_Friends : public ::testing::Test {
  protected:
    void enterAsFacebookUser() {
        bed.controller.clientConfig.facebookDevId = "fb-dev-1";
        bed.controller.clientConfig.facebookDevName = kTrickyName;
        bed.controller.setStringForKey("connectAs", "facebook");  // signed in before
        ASSERT_TRUE(bed.enterLobby("PlayAsFB", 5000));
        // Checked again after entering, because the sign-in could have replaced the stored value.
        ASSERT_EQ(bed.controller.getStringForKey("connectAs", ""), "facebook");
    }

    // Two friends through the server's friend list, their records answered in order.
    void friendsArrive() {
        bed.answer(R"({"en":"GFI","data":[{"_id":"friendA"},{"_id":"friendB"}]})");
        // The count runs over the whole session, so four covers earlier GUI requests as well as
        // the two for these friends.
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.requestsOf("GUI").size() >= 4; }));
        bed.answer(friendRecord("friendA", "Ann"));
        bed.answer(friendRecord("friendB", "Bartholomew_Long"));
        ASSERT_TRUE(bed.pumpUntil([&] { return bed.controller.friendsList.size() == 2; }));
    }

    SocialLobbyBed bed;
};

TEST_F(lobby_Friends, InvitationReachesTheTickedFriendWithTheNameIntact) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_NO_FATAL_FAILURE(enterAsFacebookUser());
    ASSERT_NO_FATAL_FAILURE(friendsArrive());
    // Cut to nine characters and two dots, the same form as the player's own stored name.
    EXPECT_EQ(bed.controller.friendsList[1].name, "Bartholom..");

    ASSERT_TRUE(bed.tap("lobbyFriends"));
    ASSERT_TRUE(MenuMain::menuMainObject->invitePanelOpen());
    ASSERT_TRUE(MenuMain::menuMainObject->roomChoiceOpen());
    ASSERT_TRUE(bed.tap("room0"));
    EXPECT_TRUE(bed.shot("lobby_friends.png"));
    // Check boxes count from 1, so this is friendsList[1], friendB.
    ASSERT_TRUE(bed.tap("inviteCheck2"));
    bed.advanceFrames(2);
    ASSERT_TRUE(bed.tap("inviteSend"));
    ASSERT_TRUE(bed.awaitRequests("CR"));
    // One seat is the player's own and three are empty. The invitation goes out only after this
    // answer, since it has to name the room.
    bed.answer(roomSnapshot("CR", {std::string(OnlineSceneBed::kOwnId) + ":me", "", "", ""}));
    ASSERT_TRUE(bed.awaitRequests("SNTF"));

    rapidjson::Document request;
    ASSERT_TRUE(bed.lastRequest("SNTF", request));
    EXPECT_STREQ(request["data"]["frndid"].GetString(), "friendB");
    rapidjson::Document text;
    // Second parse, of the text inside the request; it fails if the quote or backslash in the name
    // was not escaped at both levels.
    text.Parse(request["data"]["property"]["msg"].GetString());
    ASSERT_FALSE(text.HasParseError());
    EXPECT_EQ(std::string(text["msg"].GetString()),
              std::string(kStoredName) + " invites you to play Ludo");
    EXPECT_EQ(text["room_amt"].GetInt(), 100);

    // The push message is read back from the outbox file, one JSON object to a line.
    std::ifstream outbox(push::outboxPath());
    std::string line;
    ASSERT_TRUE(std::getline(outbox, line));
    rapidjson::Document pushed;
    pushed.Parse(line.c_str());
    ASSERT_FALSE(pushed.HasParseError()) << line;
    EXPECT_STREQ(pushed["include_player_ids"][0].GetString(), "push-friendB");
    EXPECT_EQ(std::string(pushed["data"]["user_name"].GetString()), kStoredName);

    bed.answer(R"({"en":"SNTF","data":{}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.currentScene() == 5; }));
}

TEST_F(lobby_Friends, TickingAsManyFriendsAsSeatsDisablesSend) {
    ASSERT_NO_FATAL_FAILURE(enterAsFacebookUser());
    ASSERT_NO_FATAL_FAILURE(friendsArrive());
    ASSERT_TRUE(bed.tap("lobbyFriends"));
    ASSERT_TRUE(bed.tap("room0"));
    bed.controller.playerCount = 2;  // one seat for a friend
    ASSERT_TRUE(bed.tap("inviteCheck1"));
    ASSERT_TRUE(bed.tap("inviteCheck2"));
    // The ticks are given two frames to take effect on the send button before it is looked at.
    bed.advanceFrames(2);
    EXPECT_FALSE(bed.visible("inviteSend"));
}

TEST_F(lobby_Friends, DecliningOneInvitationAndAcceptingTheNextJoinsItsRoom) {
    ASSERT_TRUE(bed.drawFrames());
    ASSERT_NO_FATAL_FAILURE(enterAsFacebookUser());
    ASSERT_NO_FATAL_FAILURE(friendsArrive());
    bed.answer(std::string(R"({"en":"GN","data":[)") + invitation("n1", "friendA", "roomA", 100) +
               "," + invitation("n2", "friendB", "roomB", 500) + "," +
               invitation("n3", "friendA", "roomC", 1000) + "]}");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.textOf("lobbyNotificationCount") == "3"; }));
    ASSERT_TRUE(bed.tap("lobbyNotification"));
    EXPECT_TRUE(bed.shot("lobby_notifications.png"));
    // Rows count from 1, so this declines n2 for roomB.
    ASSERT_TRUE(bed.tap("notificationDecline2"));
    ASSERT_TRUE(bed.awaitRequests("DN"));
    bed.answer(R"({"en":"DN","data":{}})");
    ASSERT_TRUE(bed.pumpUntil([&] { return bed.textOf("lobbyNotificationCount") == "2"; }));
    // With n2 gone, n3 has moved up into row 2. Accepting it must take roomC's fee of 1000, not
    // the 500 of the declined roomB, and leave only roomA listed.
    ASSERT_TRUE(bed.tap("notificationAccept2"));
    ASSERT_TRUE(bed.awaitRequests("JRB"));
    EXPECT_EQ(bed.controller.matchFee, 1000);
    EXPECT_EQ(MenuMain::menuMainObject->noteRoomIds(), std::vector<std::string>{"roomA"});
}

TEST_F(lobby_Friends, FriendComingOnlineIsAnnounced) {
    ASSERT_NO_FATAL_FAILURE(enterAsFacebookUser());
    bed.answer(R"({"en":"OFN","data":{"un":"Bartholomew_Long","id":"friendB","on_off":-1}})");
    ASSERT_TRUE(bed.pumpUntil([&] {
        return !bed.textOf("friendOnline").empty() && bed.textOf("friendOnline") != "<none>";
    }));
    // This text has its own cut, ten characters and three dots, unlike the nine and two of the
    // friend list.
    EXPECT_EQ(bed.textOf("friendOnline"), "Bartholome... is online");
}

TEST_F(lobby_Friends, NoFriendsOffersTheShareSheet) {
    ASSERT_NO_FATAL_FAILURE(enterAsFacebookUser());
    bed.answer(R"({"en":"GFI","data":[]})");
    ASSERT_TRUE(bed.pumpUntil([&] {
        auto* send = bed.anyNode("inviteSend");
        // The send button carries tag 102 once the empty list has been handled; tapping it sooner
        // could miss the switch to sharing.
        return send != nullptr && send->getTag() == 102;
    }));
    ASSERT_TRUE(bed.tap("lobbyFriends"));
    ASSERT_TRUE(bed.tap("room0"));
    ASSERT_TRUE(bed.tap("inviteSend"));
    EXPECT_EQ(bed.host.count("showShareContent"), 1);
}

}  // namespace
