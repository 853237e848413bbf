/*
 * Tests the message envelope: makeEnvelope builds the JSON text, sealEnvelope encrypts it with
 * XXTEA and encodes the result as Base64, and openEnvelope reverses both steps or returns nothing.
 */
#include <gtest/gtest.h>

#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/Xxtea.h"

namespace {

const std::string kKey = "K3y0fSixteenByte";

// The data argument is JSON already and is pasted in unquoted, so the caller must pass a valid
// value.
TEST(protocolEnvelope, InsertsCodeAndDataVerbatim) {
    EXPECT_EQ(protocol::makeEnvelope("GUI", "{}"), "{\"en\":\"GUI\",\"data\":{}}");
    EXPECT_EQ(protocol::makeEnvelope("SM", "{\"a\":[1,\"x\"]}"),
              "{\"en\":\"SM\",\"data\":{\"a\":[1,\"x\"]}}");
    EXPECT_EQ(protocol::makeEnvelope("X", "null"), "{\"en\":\"X\",\"data\":null}");
}

TEST(protocolEnvelope, SealIsBase64OfTheCipherAndOpensBack) {
    const std::string text = protocol::makeEnvelope("JR", "{\"roomId\":\"12\"}");
    const std::string sealed = protocol::sealEnvelope(text, kKey);
    EXPECT_EQ(sealed, protocol::base64Encode(protocol::xxteaEncrypt(text, kKey)));
    EXPECT_EQ(protocol::openEnvelope(sealed, kKey), text);
}

// The cipher works on whole 32-bit words: one for the padded byte and one for the length make 8
// bytes, which Base64 turns into 12 characters.
TEST(protocolEnvelope, OneByteSealsToTwelveCharacters) {
    EXPECT_EQ(protocol::sealEnvelope("x", kKey).size(), 12u);
}

TEST(protocolEnvelope, OpenRejectsAnythingThatDoesNotDecode) {
    const std::string sealed = protocol::sealEnvelope("{\"en\":\"GUI\",\"data\":{}}", kKey);
    std::string flipped = sealed;
    // Swaps in a different letter of the alphabet, so the text is still valid Base64 and only the
    // encrypted bytes differ.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    const char* bad[] = {"", "not base64!", "Zg==", "AAAA", "AAAAAAAAAAA="};
    for (const char* text : bad) EXPECT_FALSE(protocol::openEnvelope(text, kKey)) << text;
    EXPECT_FALSE(protocol::openEnvelope(sealed, "0000000000000000"));
    EXPECT_FALSE(protocol::openEnvelope(sealed, "short"));
    // A flipped character scrambles the whole block; the length check catches it nearly always.
    EXPECT_NE(protocol::openEnvelope(flipped, kKey),
              std::optional<std::string>("{\"en\":\"GUI\",\"data\":{}}"));
}

}  // namespace
