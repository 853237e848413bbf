/*
 * Pins the text form of Socket.IO packets by running tables of literal strings through the codec.
 * The packet tests decode a text, compare its parts and encode the result again. The event tests
 * work one layer higher, on frames that start with 42, and look at the event name and its first
 * argument. Tables of broken input then require an empty result from both decoders. The tests
 * share nothing but constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "protocol/SocketIoPacket.h"

namespace {

using protocol::SocketIoPacket;
using protocol::SocketIoPacketType;

// Passed as the size bound to both decoders. It is far above the longest table entry, so a refusal
// in the tables comes from the content and not from the length.
constexpr std::size_t kLimit = 4096;

// One wire text and the parts it must split into. "2/chat,12[...]" gives type 2, namespace
// "/chat", ack id 12 and the array as data. An absent ack id is nullopt, which differs from the id
// 0 that "30[]" carries.
struct PacketCase {
    const char* text;
    SocketIoPacketType type;
    const char* nsp;
    std::optional<std::uint64_t> ackId;
    const char* data;
};

// Forms the npm parser writes: namespace only when not "/", then the ack id, then the JSON.
const PacketCase kPackets[] = {
    {"0", SocketIoPacketType::Connect, "/", std::nullopt, ""},
    {"0{\"token\":\"t\"}", SocketIoPacketType::Connect, "/", std::nullopt, "{\"token\":\"t\"}"},
    {"0/admin,", SocketIoPacketType::Connect, "/admin", std::nullopt, ""},
    {"0{\"sid\":\"x\"}", SocketIoPacketType::Connect, "/", std::nullopt, "{\"sid\":\"x\"}"},
    {"1", SocketIoPacketType::Disconnect, "/", std::nullopt, ""},
    {"1/admin,", SocketIoPacketType::Disconnect, "/admin", std::nullopt, ""},
    {"2[\"req\",\"QQ==\"]", SocketIoPacketType::Event, "/", std::nullopt, "[\"req\",\"QQ==\"]"},
    {"2/chat,12[\"m\",{\"a\":1}]", SocketIoPacketType::Event, "/chat", 12, "[\"m\",{\"a\":1}]"},
    {"27[\"ping\"]", SocketIoPacketType::Event, "/", 7, "[\"ping\"]"},
    {"312[\"ok\",3]", SocketIoPacketType::Ack, "/", 12, "[\"ok\",3]"},
    {"30[]", SocketIoPacketType::Ack, "/", 0, "[]"},
    {"4{\"message\":\"Not authorized\"}", SocketIoPacketType::ConnectError, "/", std::nullopt,
     "{\"message\":\"Not authorized\"}"},
};

TEST(protocolSocketIoPacket, DecodesAndReencodesTheWireForms) {
    for (const PacketCase& c : kPackets) {
        const auto packet = protocol::decodeSocketIoPacket(c.text, kLimit);
        // ASSERT rather than EXPECT, because the lines below dereference the optional and must not
        // run when it is empty.
        ASSERT_TRUE(packet) << c.text;
        EXPECT_EQ(packet->type, c.type) << c.text;
        EXPECT_EQ(packet->nsp, c.nsp) << c.text;
        EXPECT_EQ(packet->ackId, c.ackId) << c.text;
        EXPECT_EQ(packet->data, c.data) << c.text;
        // The encoder must give back the very same bytes, so a row in kPackets has to be written
        // the way the encoder writes it, such as "1/admin," with its comma.
        EXPECT_EQ(protocol::encodeSocketIoPacket(*packet), c.text);
    }
}

// Kept out of kPackets because it cannot survive that table's re-encoding: the same packet is
// written as "1/admin,".
TEST(protocolSocketIoPacket, AcceptsANamespaceThatEndsTheText) {
    const auto packet = protocol::decodeSocketIoPacket("1/admin", kLimit);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->nsp, "/admin");
}

TEST(protocolSocketIoPacket, RejectsMalformedPackets) {
    const char* bad[] = {
        "",                                             // empty
        "5-[\"e\",{\"_placeholder\":true,\"num\":0}]",  // binary event
        "6-0[]",                                        // binary ack
        "7",
        "x",
        "-1",   // no such type
        "1{}",  // disconnect carries nothing
        "0[]",
        "0\"s\"",
        "0{",  // connect with a non-object
        "2",
        "2{}",
        "2[]",
        "2[1]",  // event needs an array starting with a name
        "2[\"e\"",
        "2[\"e\",]",
        "2[\"e\"]x",
        "2[\"e\"][]",
        "2[\"\\x\"]",
        "2[\"\\ud800\"]",
        "2[\"\xC3\x28\"]",
        "2[\"e\",\"\\uZZZZ\"]",
        "3",
        "3{}",  // ack needs an array
        "4",
        "4[]",
        "4 1",                       // connect error needs an object or a string
        "29007199254740992[\"e\"]",  // ack id above 2^53-1
        "2999999999999999999999999[\"e\"]",
        "2/chat[\"e\"]",  // no comma: the array is read as part of the namespace
        "2/a\x01,[\"e\"]",
    };
    for (const char* text : bad) EXPECT_FALSE(protocol::decodeSocketIoPacket(text, kLimit)) << text;
}

TEST(protocolSocketIoPacket, RejectsDeepNestingAndOversizedText) {
    // The text is only 207 bytes long, well under kLimit, so it is the 101 nested arrays that must
    // cause the refusal.
    const std::string deep = "2[\"e\"," + std::string(100, '[') + std::string(100, ']') + "]";
    EXPECT_FALSE(protocol::decodeSocketIoPacket(deep, kLimit));
    const std::string shallow = "2[\"e\",[[[]]]]";
    // The text is 13 bytes long. A limit of 13 accepts it and 12 refuses it, so the bound is
    // inclusive.
    EXPECT_TRUE(protocol::decodeSocketIoPacket(shallow, shallow.size()));
    EXPECT_FALSE(protocol::decodeSocketIoPacket(shallow, shallow.size() - 1));
}

TEST(protocolSocketIoEvent, EncodesOneTextArgumentWithJsonEscapes) {
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"req", "QUJD+/==", R"(42["req","QUJD+/=="])"},
        {"res", "say \"hi\" \\ there", R"(42["res","say \"hi\" \\ there"])"},
        {"res", std::string("a\nb\x01\x1f\0z", 7), R"(42["res","a\u000ab\u0001\u001f\u0000z"])"},
        {"res", "caf\xC3\xA9 \xF0\x9F\x98\x80\x7F",
         "42[\"res\",\"caf\xC3\xA9 \xF0\x9F\x98\x80\x7F\"]"},
        {"", "", R"(42["",""])"},
    };
    for (const auto& [name, argument, frame] : cases) {
        EXPECT_EQ(protocol::encodeEvent(name, argument), frame);
        const auto event = protocol::decodeEvent(frame, kLimit);
        ASSERT_TRUE(event) << frame;
        EXPECT_EQ(event->name, name);
        EXPECT_EQ(event->textArgument, argument);
    }
}

// Only the value directly after the name can become textArgument. In ["res",5,"x"] that value is a
// number, so the result is nullopt although a string follows; extra arguments after a string are
// ignored.
TEST(protocolSocketIoEvent, ReadsNameAckAndNamespaceAndToleratesOtherArguments) {
    struct Case {
        const char* frame;
        const char* name;
        std::optional<std::string> argument;
        const char* nsp;
        std::optional<std::uint64_t> ackId;
    };
    const Case cases[] = {
        {R"(42["connect_me"])", "connect_me", std::nullopt, "/", std::nullopt},
        {R"(42["res",{"a":"b"}])", "res", std::nullopt, "/", std::nullopt},
        {R"(42["res",5,"x"])", "res", std::nullopt, "/", std::nullopt},
        {R"(42["res","x",{"extra":[1,2]},null])", "res", "x", "/", std::nullopt},
        {R"(42/game,9[ "res" , "\u0041" ])", "res", "A", "/game", 9},
    };
    for (const Case& c : cases) {
        const auto event = protocol::decodeEvent(c.frame, kLimit);
        ASSERT_TRUE(event) << c.frame;
        EXPECT_EQ(event->name, c.name);
        EXPECT_EQ(event->textArgument, c.argument) << c.frame;
        EXPECT_EQ(event->nsp, c.nsp);
        EXPECT_EQ(event->ackId, c.ackId);
    }
}

TEST(protocolSocketIoEvent, RejectsFramesThatAreNotWellFormedEvents) {
    const char* bad[] = {
        "",
        "2",
        "3",
        "40",
        "41",
        "43[\"res\"]",
        "44{\"message\":\"x\"}",
        "45-[\"res\",{\"_placeholder\":true,\"num\":0}]",
        "4[\"res\",\"x\"]",
        "42",
        "42[",
        "42[]",
        "42[1,\"x\"]",
        "42[[\"res\"],\"x\"]",
        "42{\"res\":\"x\"}",
        "42[\"res\",\"x\"",
        "42[\"res\",\"x\",]",
        "42[\"res\",\"\\q\"]",
        "42[\"res\",\"\\udfff\"]",
        "42[\"res\",\"\xF8\x88\x80\x80\x80\"]",
        "52[\"res\",\"x\"]",
    };
    for (const char* frame : bad) EXPECT_FALSE(protocol::decodeEvent(frame, kLimit)) << frame;
    // The frame has 112 bytes: 2 for "42", 2 brackets, 5 for the quoted name, a comma and 102 for
    // the quoted argument. The limit therefore counts the whole frame, not just the argument.
    const std::string frame = protocol::encodeEvent("res", std::string(100, 'A'));
    EXPECT_TRUE(protocol::decodeEvent(frame, frame.size()));
    EXPECT_FALSE(protocol::decodeEvent(frame, frame.size() - 1));
}

}  // namespace
