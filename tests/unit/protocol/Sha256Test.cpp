/*
 * Checks the SHA-256 and HMAC-SHA256 functions against published answers. Messages and keys are
 * held as strings, passed on as raw bytes with their lengths, and the digests are compared as
 * lower-case hex text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/DiceDerivation.h"
#include "protocol/Sha256.h"

namespace {

std::string hex(const protocol::Sha256Digest& digest) {
    return protocol::toHex(digest.data(), digest.size());
}

// The pointer borrows the string's storage, so the string must outlive the call that uses it.
const unsigned char* bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

struct HashCase {
    std::string message;
    const char* digest;
};

// FIPS 180-4's examples, a message that fills the padding's block exactly, and one of many
// blocks.
TEST(Sha256, MatchesThePublishedDigests) {
    // The lengths try the padding: 56 bytes plus the marker byte and the eight length bytes make
    // 65, one more than a block, so a second block is needed. A million bytes are exactly 15625
    // blocks, which leaves the padding a block of its own.
    const std::vector<HashCase> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(hex(protocol::sha256(bytes(c.message), c.message.size())), c.digest)
            << c.message.size() << " bytes";
}

struct MacCase {
    std::string key;
    std::string message;
    const char* mac;
};

// RFC 4231's cases 1, 2 and 6 (a key longer than the block is hashed first).
TEST(HmacSha256, MatchesTheRfcCases) {
    // The keys are 20, 4 and 131 bytes long, on both sides of the 64-byte block.
    const std::vector<MacCase> cases = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const MacCase& c : cases)
        EXPECT_EQ(hex(protocol::hmacSha256(bytes(c.key), c.key.size(), c.message)), c.mac)
            << c.message;
}

}  // namespace
