/*
 * Tests the text framing of Engine.IO and the JSON handshake carried by its open packet. A frame
 * is one type digit followed by the payload, and decodeEngineIoPacket splits the two under a size
 * limit. The handshake decoder takes only the JSON, whereas its encoder returns a whole frame with
 * the leading 0, so a round trip has to cut that digit off.
 */
#include <gtest/gtest.h>

#include "protocol/EngineIoPacket.h"

namespace {

using protocol::EngineIoPacketType;

TEST(protocolEngineIoPacket, EncodesAndDecodesEveryTextType) {
    const std::pair<EngineIoPacketType, std::string> cases[] = {
        {EngineIoPacketType::Open, "0{\"sid\":\"x\"}"},
        {EngineIoPacketType::Close, "1"},
        {EngineIoPacketType::Ping, "2"},
        {EngineIoPacketType::Pong, "3probe"},
        {EngineIoPacketType::Message, "42[\"res\",\"QQ==\"]"},
        {EngineIoPacketType::Upgrade, "5"},
        {EngineIoPacketType::Noop, "6"},
    };
    // Each frame is decoded and encoded again, so both directions must agree. For "3probe" the
    // type is Pong and the payload "probe".
    for (const auto& [type, frame] : cases) {
        const auto packet = protocol::decodeEngineIoPacket(frame, 1024);
        ASSERT_TRUE(packet) << frame;
        EXPECT_EQ(packet->type, type);
        EXPECT_EQ(packet->payload, frame.substr(1));
        EXPECT_EQ(protocol::encodeEngineIoPacket(type, packet->payload), frame);
    }
}

TEST(protocolEngineIoPacket, RejectsUnknownTypesEmptyAndOversizedFrames) {
    // The type must be a digit from 0 to 6 in first position, so a leading space or letter is
    // refused, even with a valid digit after it.
    for (const char* frame : {"", "7", "9x", "bAQID", "x2", " 2"})
        EXPECT_FALSE(protocol::decodeEngineIoPacket(frame, 1024)) << frame;
    // The limit counts the type digit too: "4abcd" is exactly 5 characters and passes, while
    // "4abcde" has 6 and fails.
    EXPECT_TRUE(protocol::decodeEngineIoPacket("4abcd", 5));
    EXPECT_FALSE(protocol::decodeEngineIoPacket("4abcde", 5));
}

TEST(protocolEngineIoOpen, ReadsTheServerHandshake) {
    const auto open = protocol::decodeEngineIoOpen(
        R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":25000,)"
        R"("pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_TRUE(open->upgrades.empty());
    EXPECT_EQ(open->pingIntervalMs, 25000u);
    EXPECT_EQ(open->pingTimeoutMs, 20000u);
    EXPECT_EQ(open->maxPayload, 1000000u);
}

TEST(protocolEngineIoOpen, SkipsUnknownKeysAndTakesOptionalOnesAsAbsent) {
    // The timeout comes before the interval here, so keys must be matched by name and not by
    // position. The nested value of the unknown key has to be skipped as a whole.
    const auto open = protocol::decodeEngineIoOpen(
        R"( { "extra" : {"a":[1,2]}, "sid":"s", "upgrades":["websocket"],)"
        R"( "pingTimeout":5, "pingInterval":10 } )");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->upgrades, std::vector<std::string>{"websocket"});
    EXPECT_EQ(open->pingIntervalMs, 10u);
    // An absent maxPayload stays an empty optional, so callers can tell it from a value that was
    // sent.
    EXPECT_FALSE(open->maxPayload);
}

TEST(protocolEngineIoOpen, RoundTripsThroughItsEncoder) {
    protocol::EngineIoOpen open;
    // The quote forces the encoder to escape the id and the decoder to undo it.
    open.sid = "a\"b";
    open.upgrades = {"websocket"};
    open.pingIntervalMs = 1000;
    open.pingTimeoutMs = 2000;
    open.maxPayload = 65536;
    const std::string frame = protocol::encodeEngineIoOpen(open);
    EXPECT_EQ(frame, R"(0{"sid":"a\"b","upgrades":["websocket"],"pingInterval":1000,)"
                     R"("pingTimeout":2000,"maxPayload":65536})");
    const auto back = protocol::decodeEngineIoOpen(frame.substr(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sid, open.sid);
    EXPECT_EQ(back->maxPayload, open.maxPayload);
}

TEST(protocolEngineIoOpen, RejectsMalformedHandshakes) {
    // The sid and both ping times are required, and a repeated key is an error instead of the last
    // one winning. Numbers must be plain, unsigned integers within range: 2147483648 is one more
    // than a signed 32-bit integer holds, 9007199254740992 is 2 to the power 53, and 1e6 fails for
    // its exponent although its value is whole. The rest are wrong types, text after the object, a
    // cut-off object, a lone surrogate and nesting that is too deep under an unknown key.
    const char* bad[] = {
        "",
        "[]",
        R"({"pingInterval":1,"pingTimeout":1})",
        R"({"sid":"s","pingTimeout":1})",
        R"({"sid":"s","pingInterval":1})",
        R"({"sid":1,"pingInterval":1,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":"1","pingTimeout":1})",
        R"({"sid":"s","pingInterval":1.5,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":-1,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":2147483648,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1,"maxPayload":9007199254740992})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1,"maxPayload":1e6})",
        R"({"sid":"s","sid":"t","pingInterval":1,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":1,"pingInterval":1,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1,"upgrades":[1]})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1,"upgrades":"websocket"})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1})x",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1)",
        R"({"sid":"\ud800","pingInterval":1,"pingTimeout":1})",
        R"({"sid":"s","pingInterval":1,"pingTimeout":1,"x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
    };
    for (const char* json : bad) EXPECT_FALSE(protocol::decodeEngineIoOpen(json)) << json;
}

}  // namespace
