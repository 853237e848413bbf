#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>

#include "SocialRoad.h"

namespace {

using namespace std::chrono_literals;
using game::e2e::readWhole;
using social::e2e::FacebookIdentity;
using social::e2e::GameProcess;
using social::e2e::kAnn;
using social::e2e::kBob;
using social::e2e::movesToFacebook;
using social::e2e::signIn;

// The last line of a file.
std::string lastLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return last;
}

// Ann and Bob each move to their Facebook accounts from the lobby, as guests do, which makes
// them friends on the server. Then, each on a later start: Bob waits in his lobby and sees Ann
// come online; Ann waits in hers and sees Bob come back online (his next start). What each side
// then does is the road's. The notice slides past in a few seconds, so each waits for it from
// the moment its lobby stands, over the loading screen.
struct Friends {
    FacebookIdentity inviter;
    FacebookIdentity invitee;
};

void PrintTo(const Friends& f, std::ostream* out) {
    *out << f.inviter.facebookId << " invites " << f.invitee.facebookId;
}

class e2e_lobbyFriends : public social::e2e::SocialRoad {
  protected:
    // A start of a Facebook player that waits for `who` to come online as soon as the lobby
    // stands, then for the lobby's loading screen to go.
    static std::string signsInAndSees(const FacebookIdentity& who) {
        return "await-scene 1 120\nadvance 1\ntap-node PlayAsFB\nawait-scene 2 120\n"
               "await-label friendOnline " +
               who.name +
               " is online 120\n"
               "await-hidden friendOnline 60\n"
               "await-hidden lobbyLoading 120\n";
    }
    // The friends button, the cheapest room, the one friend ticked and sent.
    static std::string invites(const Friends& f) {
        return "tap-node lobbyFriends\n"
               "tap-node room0\n"
               "expect-label inviteName1 " +
               f.invitee.name +
               "\n"
               "tap-node inviteCheck1\n"
               "advance 0.1\n"
               "tap-node inviteSend\n"
               "await-scene 5 60\n";
    }
    // The invitation in the notification box, from the inviter by name.
    static std::string findsInvitation(const Friends& f) {
        return "tap-node lobbyNotification\n"
               "await-visible notificationAccept1 120\n"
               "expect-label notificationName1 " +
               f.inviter.name + "\n";
    }

    // Both accounts made, then the meeting; `inviterRest` and `inviteeRest` follow it.
    void meet(const Friends& f, GameProcess& inviter, const std::string& inviterRest,
              GameProcess& invitee, const std::string& inviteeRest) {
        for (GameProcess* player : {&inviter, &invitee}) {
            ASSERT_TRUE(player->start(movesToFacebook()));
            ASSERT_EQ(player->wait(std::chrono::seconds(300)), 0) << player->output();
        }
        // The invitee's lobby stands once it has asked the host for a video again.
        ASSERT_TRUE(writeSetting(invitee, "isVideoLoaded", "isVideoLoadedfalse"));
        ASSERT_TRUE(invitee.start(signsInAndSees(f.inviter)));
        ASSERT_TRUE(awaitSettingIs(invitee, "isVideoLoaded", "isVideoLoadedtrue"))
            << invitee.output();
        ASSERT_TRUE(inviter.start(signsInAndSees(f.invitee) + inviterRest));
        ASSERT_EQ(invitee.wait(std::chrono::seconds(300)), 0) << invitee.output();
        ASSERT_TRUE(invitee.start(signIn("PlayAsFB", false) + inviteeRest));
    }

    std::string accountOf(const FacebookIdentity& who) const {
        return query("SELECT id FROM accounts WHERE facebook_id = '" + who.facebookId + "'");
    }
};

class e2e_lobbyFriendsNames : public e2e_lobbyFriends,
                              public ::testing::WithParamInterface<Friends> {};

// The plain names, and names with quotes, backslashes and an emoji: every text that carries
// them (the friend list, the invitation, the notification box, the seats, the push) stays whole.
INSTANTIATE_TEST_SUITE_P(Names, e2e_lobbyFriendsNames,
                         ::testing::Values(Friends{kAnn, kBob},
                                           Friends{{kAnn.facebookId, "\"Q\"\\\xF0\x9F\x98\x80"},
                                                   {kBob.facebookId, "B\\\"o\xF0\x9F\x98\x80"}}),
                         [](const auto& info) {
                             return info.index == 0 ? "Plain" : "QuotesBackslashEmoji";
                         });

TEST_P(e2e_lobbyFriendsNames, EachSeesTheOtherOnlineOneInvitesTheOtherAcceptsAndBothPlay) {
    const Friends f = GetParam();
    GameProcess& ann = facebook("ann", f.inviter);
    GameProcess& bob = facebook("bob", f.invitee);
    // Each sees the other's name on the other's seat of the waiting room; the inviter starts
    // the match once the friend is seated, and stays in it while the friend records it.
    const std::string annScript = invites(f) + "await-label waitingName1 " + f.invitee.name +
                                  " 120\n"
                                  "await-visible waitingPlay 60\n"
                                  "tap-node waitingPlay\n"
                                  "await-hidden waitingHome 120\n"
                                  "record-match " +
                                  ann.path("result.txt") +
                                  "\n"
                                  "run 15\n";
    const std::string bobScript = findsInvitation(f) +
                                  "tap-node notificationAccept1\n"
                                  "await-scene 5 60\n"
                                  "await-label waitingName0 " +
                                  f.inviter.name +
                                  " 120\n"
                                  "await-hidden waitingHome 120\n"
                                  "record-match " +
                                  bob.path("result.txt") + "\n";
    ASSERT_NO_FATAL_FAILURE(meet(f, ann, annScript, bob, bobScript));
    expectEnded(bob, 400s);
    expectEnded(ann, 400s);

    // Both in the one room, each on its own seat with the other's device as the opponent.
    const std::string annRecord = readWhole(ann.path("result.txt"));
    const std::string bobRecord = readWhole(bob.path("result.txt"));
    for (const std::string& record : {annRecord, bobRecord}) {
        EXPECT_NE(record.find("seat 0 in"), std::string::npos) << record;
        EXPECT_NE(record.find("seat 1 in"), std::string::npos) << record;
        EXPECT_NE(record.find("computers 0"), std::string::npos) << record;
    }
    EXPECT_NE(annRecord.find("local 0"), std::string::npos) << annRecord;
    EXPECT_NE(bobRecord.find("local 1"), std::string::npos) << bobRecord;

    // The push stand-in's outbox holds the invitation as one JSON object.
    rapidjson::Document push;
    push.Parse(lastLine(readWhole(ann.path("data/push_notifications.jsonl"))).c_str());
    ASSERT_FALSE(push.HasParseError());
    EXPECT_EQ(std::string(push["contents"]["en"].GetString()),
              f.inviter.name + " invites you to play Ludo");
    EXPECT_EQ(std::string(push["data"]["user_name"].GetString()), f.inviter.name);
    EXPECT_EQ(std::string(push["data"]["user_id"].GetString()), f.inviter.facebookId);
    ASSERT_EQ(push["include_player_ids"].Size(), 1u);
    EXPECT_FALSE(std::string(push["include_player_ids"][0].GetString()).empty());

    // Accepted invitations leave the box.
    EXPECT_EQ(query("SELECT COUNT(*) FROM notifications"), "0");
}

TEST_F(e2e_lobbyFriends, ADeclinedInvitationLeavesTheBoxAndTheRoomWithoutTheFriend) {
    const Friends f{kAnn, kBob};
    GameProcess& ann = facebook("ann", f.inviter);
    GameProcess& bob = facebook("bob", f.invitee);
    // Ann waits in her room until Bob, having declined, goes offline.
    const std::string annScript = invites(f) + "await-label friendNotice " + f.invitee.name +
                                  " is offline 180\n"
                                  "expect-label waitingName1 Player\n";
    const std::string bobScript = findsInvitation(f) +
                                  "tap-node notificationDecline1\n"
                                  "await-visible notificationEmpty 60\n"
                                  "expect-label lobbyNotificationCount 0\n";
    ASSERT_NO_FATAL_FAILURE(meet(f, ann, annScript, bob, bobScript));
    expectEnded(bob, 400s);
    EXPECT_EQ(
        query("SELECT COUNT(*) FROM notifications WHERE receiver_id = '" + accountOf(kBob) + "'"),
        "0");
    expectEnded(ann, 300s);
}

}  // namespace
