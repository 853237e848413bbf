/*
 * Checks the notification box: friends can send into it, its owner can list and delete, and size
 * and count limits hold. The helpers wrap the request and answer pairs SNTF, GN and DN. Each
 * answer is taken off the client's queue before the next request with the same code, since waitFor
 * could otherwise return the older one.
 */
#include <picojson.h>

#include "SocialSupport.h"

namespace server::e2e {
namespace {

class NotificationsTest : public SocialServerTest {
  protected:
    // Small limits, so that two short notes fill a box and one text of 101 characters is too long.
    NotificationsTest()
        : SocialServerTest(R"("notification_box_limit": 2, "notification_bytes": 100)") {}
};

// The text goes in as a string and is escaped, so even a text that is itself JSON arrives as a
// string and not as a nested object.
std::string note(const std::string& to, const std::string& text) {
    picojson::object property;
    property["msg"] = picojson::value(text);
    picojson::object data;
    data["frndid"] = picojson::value(to);
    data["property"] = picojson::value(property);
    return picojson::value(data).serialize();
}

struct BoxEntry {
    std::string nid, senderId, receiverId, msg;
};

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. A
// failed or malformed answer is returned as an empty box.
std::vector<BoxEntry> box(WireClient& client) {
    client.request("GN", "{}");
    auto answer = client.waitFor("GN");
    std::vector<BoxEntry> entries;
    EXPECT_TRUE(answer && !answer->err);
    if (!answer || !answer->data().IsArray()) return entries;
    for (const rapidjson::Value& e : answer->data().GetArray()) {
        entries.push_back({e["nid"].GetString(), e["senderId"].GetString(),
                           e["receiverId"].GetString(), e["property"]["msg"].GetString()});
    }
    return entries;
}

// A timeout gives false as well, so true means that an error answer really came.
bool refused(WireClient& client, const std::string& code) {
    auto answer = client.waitFor(code);
    return answer && answer->err;
}

TEST_F(NotificationsTest, SentToAFriendListedAndDeletedOnlyByTheOwner) {
    WireClient& ann = facebookPlayer("fb-ann", "Ann");
    WireClient& bob = facebookPlayer("fb-bob", "Bob");
    // 67 characters, or 87 once escaped inside the property object, so it fits the limit of 100
    // either way.
    const std::string invitation =
        R"({"msg":"Ann invites you to play Ludo","room_id":"T1","room_amt":10})";
    ann.request("SNTF", note(bob.userId, invitation));
    auto sent = ann.waitFor("SNTF");
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->err);

    std::vector<BoxEntry> bobs = box(bob);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0].senderId, ann.userId);
    EXPECT_EQ(bobs[0].receiverId, bob.userId);
    EXPECT_EQ(bobs[0].msg, invitation);
    EXPECT_EQ(bobs[0].nid.size(), 24u);
    EXPECT_TRUE(box(ann).empty());

    // Ann may not delete from Bob's box, even knowing the id.
    ann.request("DN", WireClient::Fields{{"nid", bobs[0].nid}});
    EXPECT_TRUE(refused(ann, "DN"));
    EXPECT_EQ(box(bob).size(), 1u);

    bob.request("DN", WireClient::Fields{{"nid", bobs[0].nid}});
    auto deleted = bob.waitFor("DN");
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(deleted->err);
    EXPECT_TRUE(box(bob).empty());
    // The entry is already gone, so deleting it a second time is an error even for its owner.
    bob.request("DN", WireClient::Fields{{"nid", bobs[0].nid}});
    EXPECT_TRUE(refused(bob, "DN"));
}

TEST_F(NotificationsTest, RefusedToNonFriendsAndPastTheBoxBounds) {
    WireClient& ann = facebookPlayer("fb-ann", "Ann");
    WireClient& bob = facebookPlayer("fb-bob", "Bob");
    WireClient& guest = player("guest-1");

    ann.request("SNTF", note(guest.userId, "hello"));
    EXPECT_TRUE(refused(ann, "SNTF"));
    guest.request("SNTF", note(ann.userId, "hello"));
    EXPECT_TRUE(refused(guest, "SNTF"));
    ann.request("SNTF", note(bob.userId, std::string(101, 'x')));
    EXPECT_TRUE(refused(ann, "SNTF"));
    // Here "property" is a string where an object is expected.
    ann.request("SNTF", R"({"frndid":")" + bob.userId + R"(","property":"not an object"})");
    EXPECT_TRUE(refused(ann, "SNTF"));
    // The refused notes must not have been stored either.
    EXPECT_TRUE(box(guest).empty());
    EXPECT_TRUE(box(bob).empty());

    // The box holds two; the third waits until one is deleted.
    for (const char* text : {"one", "two"}) {
        ann.request("SNTF", note(bob.userId, text));
        auto sent = ann.waitFor("SNTF");
        ASSERT_TRUE(sent && !sent->err) << text;
    }
    ann.request("SNTF", note(bob.userId, "three"));
    EXPECT_TRUE(refused(ann, "SNTF"));
    std::vector<BoxEntry> bobs = box(bob);
    // Two entries in sending order show that the refused third neither entered the box nor pushed
    // out an older one.
    ASSERT_EQ(bobs.size(), 2u);
    EXPECT_EQ(bobs[0].msg, "one");
    EXPECT_EQ(bobs[1].msg, "two");
}

}  // namespace
}  // namespace server::e2e
