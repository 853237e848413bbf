/*
 * Checks how the client seals and opens text with the configured key: round trips, the sealed
 * length, and input or keys that cannot work. Failure shows as an empty string from either
 * direction, not as an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "OnlineTestSupport.h"
#include "protocol/Base64.h"

namespace {

using online_Cipher = OnlineTest;

TEST_F(online_Cipher, RoundTripsTextsWithTheConfiguredKey) {
    // The lengths 1, 4 and 5 lie below, on and just above a four-byte word, where padding could go
    // wrong.
    const std::string texts[] = {"a",         "abcd",
                                 "abcde",     R"({"en":"GUI","data":{"uid":"5f0c"}})",
                                 "Grüße € 😀", std::string(1000, 'x')};
    for (const auto& text : texts) {
        const std::string sealed = io->encryptClientString(text);
        ASSERT_FALSE(sealed.empty()) << text;
        EXPECT_NE(sealed, text);
        EXPECT_EQ(io->decryptServerString(sealed), text);
        // The server opens it with the same key.
        EXPECT_EQ(protocol::openEnvelope(sealed, kTestKey), text);
    }
}

TEST_F(online_Cipher, CipherLengthFollowsTheWordFraming) {
    // n bytes become ceil(n/4) words plus the length word; Base64 of 4*m bytes.
    const std::pair<std::string, std::size_t> cases[] = {{"a", 8}, {"abcd", 8}, {"abcde", 12}};
    for (const auto& [text, cipherBytes] : cases) {
        const auto cipher = protocol::base64Decode(io->encryptClientString(text));
        ASSERT_TRUE(cipher) << text;
        // "a" takes one word plus the length word, 8 bytes; "abcde" takes two plus one, 12 bytes.
        EXPECT_EQ(cipher->size(), cipherBytes) << text;
    }
    // 8 bytes fill three Base64 groups of four characters, padding included.
    EXPECT_EQ(io->encryptClientString("a").size(), 12u);
}

TEST_F(online_Cipher, TextThatDoesNotOpenGivesNothing) {
    const std::string sealed = io->encryptClientString("hello world");
    const std::string otherKey = protocol::sealEnvelope("hello world", "another16bytekey");
    // The last input loses one Base64 group: 11 bytes of text seal to 16, and cutting four
    // characters leaves 15, no whole number of words.
    const std::string inputs[] = {"", "not base64!", "QUJD", protocol::base64Encode("1234567"),
                                  sealed.substr(0, sealed.size() - 4)};
    for (const auto& input : inputs) EXPECT_EQ(io->decryptServerString(input), "") << input;
    // A different key need not be noticed, so the test only asks that the original text does not
    // come out.
    EXPECT_NE(io->decryptServerString(otherKey), "hello world");
}

// The key is changed after setup and takes effect on the next call. A key that is too short
// behaves like none.
TEST_F(online_Cipher, NoKeyConfiguredMeansNothingIsSealed) {
    GameController::getInstance()->clientConfig.cipherKey.clear();
    EXPECT_EQ(io->encryptClientString("hello"), "");
    GameController::getInstance()->clientConfig.cipherKey = "short";
    EXPECT_EQ(io->encryptClientString("hello"), "");
}

}  // namespace
