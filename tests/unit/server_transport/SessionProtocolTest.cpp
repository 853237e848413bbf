/*
 * Drives the session rules packet by packet, with no network: onPacket takes one packet and
 * returns a step saying whether the client joined, what to reply, which event to pass on and why
 * to close. Tests about a joined session start from joinedProtocol, which has already used up the
 * one join. The table runs each packet on a protocol of its own, so rows do not affect each other.
 */
#include <gtest/gtest.h>

#include "server/transport/SessionProtocol.h"

namespace server {
namespace {

SessionProtocol joinedProtocol() {
    SessionProtocol protocol(256, "SOCKETSID");
    // The reply to the join is dropped here; callers see only what later packets cause.
    protocol.onPacket("40");
    return protocol;
}

TEST(SessionProtocol, JoinAnswersWithTheSocketSidOnce) {
    SessionProtocol protocol(256, "SOCKETSID");
    auto step = protocol.onPacket("40{\"token\":\"x\"}");  // auth data is allowed and ignored
    EXPECT_TRUE(step.joined);
    EXPECT_EQ(step.replies, std::vector<std::string>{"40{\"sid\":\"SOCKETSID\"}"});
    // A second join is ignored: no reply, no second joined flag, and the session stays open.
    step = protocol.onPacket("40");
    EXPECT_FALSE(step.joined);
    EXPECT_TRUE(step.replies.empty());
    EXPECT_FALSE(step.closeReason);
}

TEST(SessionProtocol, StepsForEachPacket) {
    struct Case {
        const char* packet;
        bool joinedFirst;
        std::vector<std::string> replies;
        std::optional<std::string> eventName;
        std::string argument;
        std::optional<std::string> closeReason;
        bool clientLeft = false;
    };
    // 10 characters before the run of x, 300 in it and 2 after make 312, over the limit of 256.
    // The string has to outlive the table, which keeps only its pointer.
    const std::string big = "42[\"req\",\"" + std::string(300, 'x') + "\"]";
    // A row without a close reason also checks that the session survives the packet. An argument
    // that is missing or not a string arrives as empty, and the 7 in "427[" is an acknowledgement
    // id that leaves the event's name and argument unchanged.
    const Case cases[] = {
        {"42[\"req\",\"abc\"]", true, {}, "req", "abc", std::nullopt},
        {"42[\"req\",\"a\\\"b\"]", true, {}, "req", "a\"b", std::nullopt},
        {"42[\"req\",5]", true, {}, "req", "", std::nullopt},
        {"42[\"req\"]", true, {}, "req", "", std::nullopt},
        {"427[\"req\",\"acked\"]", true, {}, "req", "acked", std::nullopt},
        // Events before joining, or for another namespace, are dropped, not fatal.
        {"42[\"req\",\"early\"]", false, {}, std::nullopt, "", std::nullopt},
        {"42/chat,[\"req\",\"x\"]", true, {}, std::nullopt, "", std::nullopt},
        {"40/admin,",
         false,
         {"44/admin,{\"message\":\"Invalid namespace\"}"},
         std::nullopt,
         "",
         std::nullopt},
        {"43[]", true, {}, std::nullopt, "", std::nullopt},
        {"3", true, {}, std::nullopt, "", std::nullopt},
        {"41", true, {}, std::nullopt, "", "client disconnected", true},
        {"1", true, {}, std::nullopt, "", "client closed", true},
        {"", true, {}, std::nullopt, "", "invalid packet"},
        {"9", true, {}, std::nullopt, "", "invalid packet"},
        {"0", true, {}, std::nullopt, "", "invalid packet"},
        {"2", true, {}, std::nullopt, "", "invalid packet"},
        {"5", true, {}, std::nullopt, "", "invalid packet"},
        {"44{\"message\":\"x\"}", true, {}, std::nullopt, "", "invalid packet"},
        {"42", true, {}, std::nullopt, "", "invalid packet"},
        {"42[1,2]", true, {}, std::nullopt, "", "invalid packet"},
        {"42[\"req\",\"x\"]trailing", true, {}, std::nullopt, "", "invalid packet"},
        {"451-[\"req\",{\"_placeholder\":true,\"num\":0}]",
         true,
         {},
         std::nullopt,
         "",
         "invalid packet"},
        {big.c_str(), true, {}, std::nullopt, "", "packet too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet);
        SessionProtocol protocol = c.joinedFirst ? joinedProtocol() : SessionProtocol(256, "S");
        const auto step = protocol.onPacket(c.packet);
        EXPECT_EQ(step.replies, c.replies);
        // Presence is compared first, and the fields only when both sides have an event, so a
        // mismatch fails without dereferencing an empty optional.
        EXPECT_EQ(step.event.has_value(), c.eventName.has_value());
        if (step.event && c.eventName) {
            EXPECT_EQ(step.event->name, *c.eventName);
            EXPECT_EQ(step.event->argument, c.argument);
        }
        EXPECT_EQ(step.closeReason, c.closeReason);
        EXPECT_EQ(step.clientLeft, c.clientLeft);
    }
}

TEST(SessionProtocol, PongsDoNotCountTowardTheRate) {
    SessionProtocol protocol = joinedProtocol();
    EXPECT_TRUE(protocol.onPacket("3").pong);
    EXPECT_FALSE(protocol.onPacket("3").countsTowardRate);
    EXPECT_TRUE(protocol.onPacket("42[\"req\",\"x\"]").countsTowardRate);
    EXPECT_EQ(SessionProtocol::disconnectPacket(), "41");
}

}  // namespace
}  // namespace server
