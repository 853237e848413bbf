/*
 * Plays out room scenarios between several wire clients and one running server: filling tables,
 * joining by code or id, leaving, losing a connection and speaking from outside. A scenario sends
 * a request and then blocks in waitFor() for the named event, and that wait is what fixes the
 * order in which the server sees different clients. Join order matters because it decides the seat
 * number the later checks expect. The room id or code taken from an earlier snapshot is carried
 * into later requests, and two helpers read the seats out of such a snapshot.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

// Seats count from 1, so seat 2 is looked up as "u2". A missing entry, one that is not an object,
// or a lock other than the integer 1 all read as a free seat, so this can be asked about seats
// nobody has taken yet.
bool seatTaken(const ServerEvent& snapshot, int seat) {
    const rapidjson::Value& data = snapshot.data();
    std::string key = "u" + std::to_string(seat);
    if (!data.IsObject() || !data.HasMember(key.c_str())) return false;
    const rapidjson::Value& entry = data[key.c_str()];
    return entry.IsObject() && entry.HasMember("lock") && entry["lock"].IsInt() &&
           entry["lock"].GetInt() == 1;
}

// Unlike seatTaken(), this indexes the seat without looking for it first, so the snapshot must
// contain that seat as an object. An entry without a string id gives an empty string.
std::string seatUser(const ServerEvent& snapshot, int seat) {
    std::string key = "u" + std::to_string(seat);
    const rapidjson::Value& entry = snapshot.data()[key.c_str()];
    return entry.HasMember("id") && entry["id"].IsString() ? entry["id"].GetString() : "";
}

// The parameter is the number of seats at the table.
class ServerQuickMatch : public ServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ServerQuickMatch, FillsOneRoomSeatBySeatAndTellsTheOthers) {
    const int seats = GetParam();
    std::vector<WireClient*> players;
    std::string roomId;
    // Joiner i is expected on seat i + 1. At a table of three, the second joiner (i = 1) must see
    // seats 1 and 2 taken and seat 3 free.
    for (int i = 0; i < seats; ++i) {
        WireClient& p = player("qm" + std::to_string(seats) + "-" + std::to_string(i));
        p.request("JR", quickMatchRequest(seats, 30000, "10"));
        auto snapshot = p.waitFor("JR");
        ASSERT_TRUE(snapshot && !snapshot->err) << "joiner " << i;
        // The first joiner's room is the reference; a later joiner landing in another room fails
        // the comparison below.
        if (i == 0) roomId = snapshot->text("_id");
        EXPECT_EQ(snapshot->text("_id"), roomId);
        EXPECT_EQ(snapshot->number("gs"), 0);
        for (int seat = 1; seat <= seats; ++seat)
            EXPECT_EQ(seatTaken(*snapshot, seat), seat <= i + 1)
                << "joiner " << i << " seat " << seat;
        EXPECT_EQ(seatUser(*snapshot, i + 1), p.userId);
        // The list holds just the earlier joiners, because p is added after this loop; nobody is
        // made to wait for news of their own arrival. The filter on the id ties the event to this
        // joiner.
        for (WireClient* earlier : players) {
            auto arrival = earlier->waitFor(
                "NU", [&](const ServerEvent& e) { return e.text("id") == p.userId; });
            ASSERT_TRUE(arrival) << "no NU for joiner " << i;
            EXPECT_EQ(arrival->number("sno"), i + 1);
        }
        players.push_back(&p);
    }
    // The room is full: the next one gets a room of its own.
    WireClient& late = player("qm-late-" + std::to_string(seats));
    late.request("JR", quickMatchRequest(seats, 30000, "10"));
    auto own = late.waitFor("JR");
    ASSERT_TRUE(own && !own->err);
    // Size and fee are the same as before, so the full table is the one reason left for a
    // different room.
    EXPECT_NE(own->text("_id"), roomId);
    // A different table size or fee is a different room.
    WireClient& other = player("qm-other-" + std::to_string(seats));
    // The late player's room still has a free seat, so the fee of 500 instead of 10 has to be what
    // keeps this player out of it.
    other.request("JR", quickMatchRequest(seats, 30000, "500"));
    auto separate = other.waitFor("JR");
    ASSERT_TRUE(separate);
    EXPECT_NE(separate->text("_id"), own->text("_id"));
}

INSTANTIATE_TEST_SUITE_P(Seats, ServerQuickMatch, ::testing::Values(2, 3, 4));

class ServerRooms : public ServerTest {};

TEST_F(ServerRooms, ACodeLetsAFriendInWhateverItsCase) {
    WireClient& host = player("code-host");
    host.request("CR", createRoomRequest(2, 30000, "10", "QZ"));
    auto created = host.waitFor("CR");
    ASSERT_TRUE(created && !created->err);
    const std::string code = created->text("room_code");
    // The whole code must match: the requested prefix QZ and then four to six capitals or digits,
    // six to eight characters in total.
    EXPECT_TRUE(std::regex_match(code, std::regex("QZ[A-Z0-9]{4,6}"))) << code;
    EXPECT_EQ(seatUser(*created, 1), host.userId);

    std::string lower = code;
    // The lambda takes an unsigned char because tolower() is undefined for negative values, which
    // a plain char can hold. Digits pass through unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    WireClient& friendOf = player("code-friend");
    friendOf.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"room_code", lower}});
    auto joined = friendOf.waitFor("JRB");
    ASSERT_TRUE(joined && !joined->err);
    EXPECT_EQ(joined->text("_id"), created->text("_id"));
    EXPECT_EQ(seatUser(*joined, 2), friendOf.userId);
    EXPECT_TRUE(host.waitFor("NU"));

    WireClient& third = player("code-third");
    // The code is sent exactly as issued, so the refusal comes from both seats being taken and not
    // from its spelling.
    third.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"room_code", code}});
    auto full = third.waitFor("JRB");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->err);
    // QZNOPE has the shape of a real code, the prefix and four capitals, so it stands for a room
    // that does not exist and not for malformed input.
    third.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"room_code", "QZNOPE"}});
    auto unknown = third.waitFor("JRB");
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->err);
}

TEST_F(ServerRooms, JoiningARunningRoomAnswersItsSnapshotWithTheGameRunning) {
    WireClient& host = player("run-host");
    // Three seats for two players leave one free, so the late join further down does not meet a
    // full table.
    host.request("CR", createRoomRequest(3, 30000, "10", "RN"));
    auto created = host.waitFor("CR");
    ASSERT_TRUE(created && !created->err);
    WireClient& guest = player("run-guest");
    guest.request("JRB", WireClient::Fields{{"isSubscribe", "true"},
                                            {"room_code", created->text("room_code")}});
    ASSERT_TRUE(guest.waitFor("JRB"));
    host.request(
        "STARTGAME",
        WireClient::Fields{{"isUser", "true"}, {"roomId", created->text("_id")}, {"sf", "0"}});
    // The start must be confirmed before the late player asks; otherwise its request could reach a
    // room that is still waiting, whose gs is 0.
    ASSERT_TRUE(host.waitFor("GS"));
    WireClient& late = player("run-late");
    late.request("JRB",
                 WireClient::Fields{{"isSubscribe", "true"}, {"roomId", created->text("_id")}});
    auto running = late.waitFor("JRB");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->number("gs"), 1);
}

TEST_F(ServerRooms, LeavingTellsEveryoneAndTheLastOneOutEndsTheRoom) {
    WireClient& a = player("leave-a");
    WireClient& b = player("leave-b");
    a.request("JR", quickMatchRequest(3, 30000, "10"));
    // Waiting here before b asks puts a on seat 1 and b on seat 2, the number checked when b
    // leaves. Requests from two connections have no fixed order of their own.
    auto room = a.waitFor("JR");
    ASSERT_TRUE(room);
    const std::string roomId = room->text("_id");
    b.request("JR", quickMatchRequest(3, 30000, "10"));
    ASSERT_TRUE(b.waitFor("JR"));

    b.request("RU", WireClient::Fields{{"roomId", roomId}});
    // The one who leaves is told as well, so both clients are checked for the same id and seat.
    for (WireClient* who : {&a, &b}) {
        auto left = who->waitFor("RU");
        ASSERT_TRUE(left);
        EXPECT_EQ(left->text("id"), b.userId);
        EXPECT_EQ(left->number("sno"), 2);
    }
    a.request("RU", WireClient::Fields{{"roomId", roomId}});
    // The answer shows that the last player is out before c tries the room; without this wait c
    // could still find it open.
    ASSERT_TRUE(a.waitFor("RU"));
    WireClient& c = player("leave-c");
    c.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"roomId", roomId}});
    auto gone = c.waitFor("JRB");
    ASSERT_TRUE(gone);
    // An existing room for three would have had seats free by now, so the error means that the
    // room itself is gone.
    EXPECT_TRUE(gone->err);
}

TEST_F(ServerRooms, ADroppedConnectionLeavesItsRoom) {
    WireClient& a = player("drop-a");
    a.request("JR", quickMatchRequest(2, 30000, "10"));
    auto room = a.waitFor("JR");
    ASSERT_TRUE(room);
    auto b = connect();
    ASSERT_TRUE(b->signUp("drop-b", "B", kAccessKey, "1.0"));
    b->request("JR", quickMatchRequest(2, 30000, "10"));
    ASSERT_TRUE(b->waitFor("JR"));
    const std::string bId = b->userId;
    // No RU request is sent, so the RU that a receives has to come from the server noticing the
    // lost connection.
    b->close();
    auto left = a.waitFor("RU", [&](const ServerEvent& e) { return e.text("id") == bId; });
    ASSERT_TRUE(left);
    EXPECT_EQ(left->number("sno"), 2);
}

TEST_F(ServerRooms, NobodyOutsideARoomMaySpeakInIt) {
    WireClient& a = player("out-a");
    WireClient& b = player("out-b");
    a.request("JR", quickMatchRequest(2, 30000, "10"));
    auto room = a.waitFor("JR");
    ASSERT_TRUE(room);
    WireClient& stranger = player("out-stranger");
    stranger.request("SENDMSG", WireClient::Fields{{"msg", "spam"},
                                                   {"receiverId", ""},
                                                   {"roomId", room->text("_id")},
                                                   {"type", "NORMAL"}});
    // Once the stranger's next request is answered, its message has reached the room's queue.
    stranger.request("GUI", WireClient::Fields{{"uid", stranger.userId}});
    ASSERT_TRUE(stranger.waitFor("GUI"));
    a.request("SENDMSG", WireClient::Fields{{"msg", "mine"},
                                            {"receiverId", ""},
                                            {"roomId", room->text("_id")},
                                            {"type", "NORMAL"}});
    auto first = a.waitFor("SENDMSG");
    ASSERT_TRUE(first);
    // Had the stranger's message been let through, it would have been queued ahead of this one and
    // "spam" would arrive first.
    EXPECT_EQ(first->text("msg"), "mine");
    EXPECT_FALSE(stranger.has("SENDMSGD"));
    (void)b;
}

}  // namespace
}  // namespace server::e2e
