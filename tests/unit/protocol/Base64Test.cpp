/*
 * Checks the Base64 encoder and decoder against known pairs, all byte values and malformed text.
 */
#include <gtest/gtest.h>

#include "protocol/Base64.h"

namespace {

struct Case {
    const char* bytes;
    const char* text;
};

// RFC 4648 section 10 vectors.
const Case kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    for (const Case& c : kVectors) {
        EXPECT_EQ(protocol::base64Encode(c.bytes), c.text);
        EXPECT_EQ(protocol::base64Decode(c.text), std::string(c.bytes));
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string bytes;
    // Includes the zero byte and values above 127, which break code that relies on C strings or
    // signed characters.
    for (int i = 0; i < 256; ++i) bytes += char(i);
    const std::string text = protocol::base64Encode(bytes);
    // The 256 bytes give 344 characters, which must stay on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(protocol::base64Decode(text), bytes);
}

TEST(Base64, RejectsMalformedText) {
    // Covers missing, excess, misplaced and mid-text padding, and characters outside the alphabet.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!", "Zg==Zg==", "Zm=v", "@@@@"})
        EXPECT_FALSE(protocol::base64Decode(bad).has_value()) << bad;
}

}  // namespace
