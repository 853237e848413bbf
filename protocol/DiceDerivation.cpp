/*
 * Turns a match's seeds and a roll index into a die face, and converts seeds to and from hex. A
 * roll depends on nothing but its inputs: they are joined into one text, HMAC-SHA256 keyed with
 * the server seed hashes it, and the digest bytes are tried in order. The commitment is a plain
 * SHA-256 of that same seed, so whoever holds the seed can recompute it.
 */
#include "protocol/DiceDerivation.h"

#include "protocol/Sha256.h"

namespace protocol {
namespace {

// 252 is the largest multiple of 6 that fits a byte: bytes from it up would favour 1..4.
constexpr unsigned kAcceptBelow = 252;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int deriveRoll(const DiceInputs& inputs, std::uint64_t index) {
    // This text has to match byte for byte wherever rolls are derived. An empty device seed still
    // adds its "|", so each seat keeps its place.
    std::string prefix = "quadrazo-dice-1|" + inputs.matchId;
    for (const std::string& device : inputs.deviceSeeds) prefix += "|" + device;
    prefix += "|" + std::to_string(index) + "|";
    for (std::uint64_t attempt = 0;; ++attempt) {
        const Sha256Digest digest = hmacSha256(inputs.serverSeed.data(), inputs.serverSeed.size(),
                                               prefix + std::to_string(attempt));
        for (unsigned char byte : digest) {
            // Byte 251 gives 251 % 6 + 1 = 6, while 252 is passed over and the next byte is tried.
            if (byte < kAcceptBelow) return static_cast<int>(byte % 6) + 1;
        }
    }
}

std::string diceCommitment(const DiceSeed& seed) {
    const Sha256Digest digest = sha256(seed.data(), seed.size());
    return toHex(digest.data(), digest.size());
}

bool validDeviceSeed(std::string_view seed) {
    // An empty seed or an odd length passes. Upper case does not: the seed enters the hashed text
    // as it is, so "A" and "a" would give different digests.
    if (seed.size() > 64) return false;
    for (char c : seed) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::optional<DiceSeed> seedFromHex(std::string_view hex) {
    DiceSeed seed{};
    if (hex.size() != seed.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < seed.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        seed[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return seed;
}

}  // namespace protocol
