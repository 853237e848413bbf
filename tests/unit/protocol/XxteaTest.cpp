/*
 * Tests the cipher in two layers. The word functions work in place on 32-bit words and are held
 * against fixed vectors. The string functions add zero padding and a trailing length word, and are
 * tested for size, exact bytes, round trips and refusals. Hex helpers turn the literals into words
 * and keys, and some tests build the framing by hand from the word functions, so a fault in the
 * framing shows separately from one in the cipher.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "protocol/Base64.h"
#include "protocol/Xxtea.h"

namespace {

// Takes two digits at a time, so "ab04" becomes the bytes 0xAB and 0x04. A last odd digit is
// dropped, and std::stoi throws if a pair does not start with a hex digit.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// Reads little-endian words: the bytes 01 02 04 08 become 0x08040201. One to three bytes left at
// the end are dropped. The cast to uint8_t matters where char is signed, because a byte such as
// 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bytes of the word.
std::vector<std::uint32_t> wordsOf(std::string_view bytes) {
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        words.push_back(std::uint32_t(std::uint8_t(bytes[i])) |
                        std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                        std::uint32_t(std::uint8_t(bytes[i + 2])) << 16 |
                        std::uint32_t(std::uint8_t(bytes[i + 3])) << 24);
    return words;
}

// Needs at least 32 hex digits; with fewer, the indexing runs past the end of the words.
protocol::XxteaKey keyOf(std::string_view hex) {
    const auto w = wordsOf(fromHex(hex));
    return {w[0], w[1], w[2], w[3]};
}

struct WordVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The widely published XXTEA reference table (key, plain, cipher as little-endian bytes), from
// block sizes of two words up to eight.
const WordVector kWordVectors[] = {
    {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
    {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
    {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
    {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    {"ffffffffffffffffffffffffffffffff", "157c13a850ba5e57306d7791", "b2601cefb078b772abccba6a"},
    {"9e3779b99b9773e9b979379e6b695156", "157c13a850ba5e57306d7791", "579016d143ed6247ac6710dd"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "0102040810204080fffefcf8f0e0c080",
     "c0a19f06ebb0d63925aa27f74cc6b2d0"},
    {"9e3779b99b9773e9b979379e6b695156", "0102040810204080fffefcf8f0e0c080",
     "01b815fd2e4894d13555da434c9d868a"},
    {"0102040810204080fffefcf8f0e0c080", "157c13a850ba5e57306d77916fa2c37be1949616",
     "51f0ffeb46012a245e0c6c4fa097db27caec698d"},
    {"9e3779b99b9773e9b979379e6b695156", "690342f45054a708c475c91db77761bc01b815fd2e4894d1",
     "759e5b212ee58be734d610248e1daa1c9d0647d428b4f95a"},
    {"9e3779b99b9773e9b979379e6b695156", "3555da434c9d868a1431e73e73372fc0688e09ce11d00b6fd936a764",
     "8e63ae7d8a119566990eb756f16abf94ff87359803ca12fbaa03fdfb"},
    {"0102040810204080fffefcf8f0e0c080",
     "db9af3c96e36a30c643c6e97f4d75b7a4b51a40e9d8759e581e3c40b341b4436",
     "5ef1b6e010a2227ba337374b59beffc5263503054745fb513000641e2c7dd107"},
    {"6a6f686e636b656e64616c6c6a6f686e", "4142434445464748", "cdeb72b9c903ce52"},
};

TEST(protocolXxteaWords, MatchesThePublishedVectorsBothWays) {
    for (const WordVector& v : kWordVectors) {
        const auto key = keyOf(v.key);
        auto words = wordsOf(fromHex(v.plain));
        // The cipher functions overwrite their argument, so the plain words are copied first for
        // the comparison after decryption.
        const auto plain = words;
        protocol::xxteaEncryptWords(words, key);
        EXPECT_EQ(words, wordsOf(fromHex(v.cipher))) << v.key << " " << v.plain;
        protocol::xxteaDecryptWords(words, key);
        EXPECT_EQ(words, plain) << v.key << " " << v.plain;
    }
}

// The cipher mixes each word with its neighbours and needs at least two; a shorter block must come
// back untouched.
TEST(protocolXxteaWords, LeavesASingleWordAlone) {
    std::vector<std::uint32_t> one{0x12345678u};
    protocol::xxteaEncryptWords(one, {1, 2, 3, 4});
    EXPECT_EQ(one[0], 0x12345678u);
}

// Exactly 16 bytes, the only key length the string functions take. The hex literals passed to
// keyOf below spell these same characters.
const std::string kKey = "0123456789abcdef";

struct SizeCase {
    std::size_t plainBytes;
    std::size_t cipherBytes;
    std::size_t base64Chars;
};

// Five bytes fill two words, the length word makes three, so 12 bytes and 16 base64 characters.
// Four bytes still fit one data word and give 8 bytes; nine need three data words and give 16.
TEST(protocolXxtea, CipherSizeIsWholeWordsPlusTheLengthWord) {
    const SizeCase cases[] = {{1, 8, 12},  {3, 8, 12},  {4, 8, 12},     {5, 12, 16},
                              {8, 12, 16}, {9, 16, 24}, {100, 104, 140}};
    for (const SizeCase& c : cases) {
        const std::string cipher = protocol::xxteaEncrypt(std::string(c.plainBytes, 'x'), kKey);
        EXPECT_EQ(cipher.size(), c.cipherBytes) << c.plainBytes;
        EXPECT_EQ(protocol::base64Encode(cipher).size(), c.base64Chars) << c.plainBytes;
    }
}

TEST(protocolXxtea, FramingIsTheBlockCipherOverPaddedWordsAndLength) {
    // "abcde": words "abcd", "e\0\0\0", then the length 5.
    std::vector<std::uint32_t> words{0x64636261u, 0x00000065u, 5u};
    protocol::xxteaEncryptWords(words, keyOf("30313233343536373839616263646566"));
    std::string expected;
    // Writes each word with its lowest byte first, the reverse of wordsOf, so the result does not
    // depend on the byte order of the machine.
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) expected += char((w >> (8 * i)) & 0xFF);
    EXPECT_EQ(protocol::xxteaEncrypt("abcde", kKey), expected);
}

// The sample of the xxtea library family (whose framing the server's peer library shares): a
// ten-byte key there is zero-filled to sixteen.
TEST(protocolXxtea, MatchesTheLibrarySampleWithItsFraming) {
    // The explicit length keeps the six zero bytes; without it the string would stop after ten
    // characters and the key would be refused.
    const std::string key("1234567890\0\0\0\0\0\0", 16);
    // In UTF-8 this is 39 bytes, so ten data words and the length word give 44 bytes, which is 60
    // base64 characters.
    const std::string plain = "Hello World! 你好，中国🇨🇳！";
    const std::string base64 = "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=";
    EXPECT_EQ(protocol::base64Encode(protocol::xxteaEncrypt(plain, key)), base64);
    EXPECT_EQ(protocol::xxteaDecrypt(*protocol::base64Decode(base64), key), plain);
}

TEST(protocolXxtea, RoundTripsRandomBytesOfManyLengths) {
    std::mt19937 random(7);
    // Starts at 1 because an empty plaintext encrypts to an empty string, which does not decrypt.
    // The fixed seed makes a failing length reproducible.
    for (std::size_t length = 1; length <= 300; ++length) {
        std::string plain(length, '\0');
        for (char& c : plain) c = char(random() & 0xFF);
        std::string key(16, '\0');
        for (char& c : key) c = char(random() & 0xFF);
        const std::string cipher = protocol::xxteaEncrypt(plain, key);
        ASSERT_EQ(cipher.size() % 4, 0u);
        EXPECT_EQ(protocol::xxteaDecrypt(cipher, key), plain) << length;
    }
}

TEST(protocolXxtea, AWrongKeyDoesNotGiveThePlaintext) {
    const std::string plain = "{\"en\":\"GUI\",\"data\":{}}";
    const std::string cipher = protocol::xxteaEncrypt(plain, kKey);
    std::string otherKey = kKey;
    otherKey[15] = 'g';
    // Both a refusal and different bytes count as success. The key differs from kKey in a single
    // bit, 'f' against 'g'.
    EXPECT_NE(protocol::xxteaDecrypt(cipher, otherKey), std::optional<std::string>(plain));
}

// Builds a cipher whose deciphered last word is `lengthWord`, over m words.
std::string cipherWithLengthWord(std::size_t m, std::uint32_t lengthWord) {
    // m must be at least 2: with one word the cipher leaves the length word unscrambled, and
    // back() needs a word to exist.
    std::vector<std::uint32_t> words(m, 0x41414141u);
    words.back() = lengthWord;
    protocol::xxteaEncryptWords(words, keyOf("30313233343536373839616263646566"));
    std::string out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) out += char((w >> (8 * i)) & 0xFF);
    return out;
}

TEST(protocolXxtea, AcceptsOnlyLengthsThatFitTheWordCount) {
    struct Case {
        std::size_t m;
        std::uint32_t lengthWord;
        bool valid;
    };
    // With m words, m - 1 hold data, so a valid length lies between 4(m - 1) - 3 and 4(m - 1). For
    // m = 3 that is 5 to 8, which is why 4 and 9 are refused. The value 0xFFFFFFFF covers a length
    // that would wrap to a small number if it were rounded up in 32 bits.
    const Case cases[] = {{2, 0, false},           {2, 1, true},  {2, 4, true},  {2, 5, false},
                          {3, 4, false},           {3, 5, true},  {3, 8, true},  {3, 9, false},
                          {4, 0xFFFFFFFFu, false}, {5, 13, true}, {5, 12, false}};
    for (const Case& c : cases) {
        const auto plain = protocol::xxteaDecrypt(cipherWithLengthWord(c.m, c.lengthWord), kKey);
        EXPECT_EQ(plain.has_value(), c.valid) << c.m << " " << c.lengthWord;
        if (plain) {
            EXPECT_EQ(plain->size(), c.lengthWord);
        }
    }
}

TEST(protocolXxtea, RejectsShortMisalignedCipherAndBadKeys) {
    // Twelve bytes long, so the cuts below give 11 and 13 bytes, neither a whole number of words.
    const std::string good = protocol::xxteaEncrypt("hello", kKey);
    EXPECT_FALSE(protocol::xxteaDecrypt("", kKey));
    EXPECT_FALSE(protocol::xxteaDecrypt("abcd", kKey));
    EXPECT_FALSE(protocol::xxteaDecrypt(good.substr(0, good.size() - 1), kKey));
    EXPECT_FALSE(protocol::xxteaDecrypt(good + "x", kKey));
    EXPECT_FALSE(protocol::xxteaDecrypt(good, kKey.substr(0, 15)));
    EXPECT_FALSE(protocol::xxteaDecrypt(good, kKey + "x"));
    // Encryption reports a bad key as an empty string, the same result as for an empty plaintext,
    // so a caller cannot tell the two apart by the result.
    EXPECT_EQ(protocol::xxteaEncrypt("hello", "short"), "");
    EXPECT_EQ(protocol::xxteaEncrypt("", kKey), "");
}

}  // namespace
