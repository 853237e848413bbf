/*
 * Checks how chat messages and operations travel between the players of a room. A request is
 * relayed to the room or to one receiver, and its sender gets a separate confirmation whose name
 * ends in D and which carries the error flag. Outboxes are cleared between steps so that counts
 * and empty checks cover the last request alone.
 */
#include <gtest/gtest.h>

#include "RoomRequests.h"

namespace server::testing {
namespace {

// Builds the request data; an empty receiver goes with messages for the whole room.
std::string message(const std::string& roomId, const std::string& type, const std::string& text,
                    const std::string& receiver = "") {
    picojson::object data;
    data["msg"] = picojson::value(text);
    data["receiverId"] = picojson::value(receiver);
    data["roomId"] = picojson::value(roomId);
    data["type"] = picojson::value(type);
    return picojson::value(data).serialize();
}

TEST(Relays, NormalMessagesReachTheWholeRoomInOneSharedBufferAndAreConfirmed) {
    Harness h;
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 3, &ids, &roomId);
    const ConnectionId outsider = h.signUp("device-out");
    h.clear();
    // Taken after the table was seated, as joining may already have broadcast. A rise of exactly
    // one for three receivers shows that the message was not built once per player.
    const int broadcasts = h.outbox.sharedBroadcasts;
    h.sendText(c[0], "SENDMSG", message(roomId, "NORMAL", "hello"));
    EXPECT_EQ(h.outbox.sharedBroadcasts, broadcasts + 1);
    for (ConnectionId each : c) {
        const std::optional<Received> got = h.last(each, "SENDMSG");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text("msg"), "hello");
        EXPECT_EQ(got->text("type"), "NORMAL");
        EXPECT_EQ(got->text("senderId"), ids[0]);
    }
    EXPECT_TRUE(h.to(outsider).empty());
    const std::optional<Received> done = h.last(c[0], "SENDMSGD");
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(done->err);
    EXPECT_EQ(done->text("type"), "NORMAL");
    // The confirmation is for the sender alone, though the message itself reaches the sender too.
    EXPECT_TRUE(h.to(c[1], "SENDMSGD").empty());

    h.sendText(c[1], "SENDOPER",
               roomData(roomId, R"("msg":"true","oper":"Reply","receiverId":"","type":"NORMAL")"));
    EXPECT_EQ(h.must(c[2], "SENDOPER").text("msg"), "true");
    EXPECT_TRUE(h.last(c[1], "SENDOPERD").has_value());
}

TEST(Relays, PrivateMessagesReachOnlyTheirReceiverInTheSameRoom) {
    Harness h;
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 3, &ids, &roomId);
    std::string strangerId;
    h.signUp("device-out", &strangerId);
    h.clear();
    h.sendText(c[0], "SENDMSG", message(roomId, "PRIVATE", "psst", ids[2]));
    EXPECT_EQ(h.must(c[2], "SENDMSG").text("type"), "PRIVATE");
    EXPECT_TRUE(h.to(c[1], "SENDMSG").empty());
    // Unlike a normal message, a private one is not echoed to its sender, who sees only the
    // confirmation.
    EXPECT_TRUE(h.to(c[0], "SENDMSG").empty());
    EXPECT_FALSE(h.must(c[0], "SENDMSGD").err);

    h.clear();
    h.sendText(c[0], "SENDMSG", message(roomId, "PRIVATE", "psst", strangerId));
    EXPECT_TRUE(h.must(c[0], "SENDMSGD").err) << "not in this room";
    // The one event is the sender's error, so neither the stranger nor the room learned of the
    // attempt.
    EXPECT_EQ(h.outbox.events.size(), 1u);
}

TEST(Relays, OversizedUnknownAndTooFrequentMessagesAreRefused) {
    Harness h;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, nullptr, &roomId);
    // The long text is one byte over the limit, the smallest size that must be refused.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"too long", message(roomId, "NORMAL", std::string(h.settings.maxMessageBytes + 1, 'x'))},
        {"unknown type", message(roomId, "LOUD", "hi")},
    };
    for (const auto& [name, data] : refused) {
        h.clear();
        h.sendText(c[0], "SENDMSG", data);
        EXPECT_TRUE(h.to(c[1], "SENDMSG").empty()) << name;
        EXPECT_TRUE(h.must(c[0], "SENDMSGD").err) << name;
    }
    h.clear();
    // Three more than the burst allows, with the clock standing still so nothing refills. The
    // exact count below also needs the two refused messages above to have used none of the budget.
    for (int i = 0; i < h.settings.messageBurst + 3; ++i) {
        h.sendText(c[0], "SENDMSG", message(roomId, "NORMAL", "spam"));
    }
    EXPECT_EQ(h.to(c[1], "SENDMSG").size(), static_cast<std::size_t>(h.settings.messageBurst));
    h.advance(std::chrono::seconds(2));
    h.sendText(c[0], "SENDMSG", message(roomId, "NORMAL", "later"));
    EXPECT_EQ(h.must(c[1], "SENDMSG").text("msg"), "later") << "the budget refills";
}

}  // namespace
}  // namespace server::testing
