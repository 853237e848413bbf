/*
 * Computes SHA-256 over input that may arrive in pieces, and builds HMAC-SHA256 from two such
 * hashes. Bytes gather in a 64-byte block; each full block is mixed into eight 32-bit state words,
 * and finishing pads the last block and writes the words out big-endian. A hasher serves one
 * message: finishing pads through the same path as input and alters the state, so a second message
 * needs a new hasher.
 */
#include "protocol/Sha256.h"

#include <algorithm>
#include <cstring>

namespace protocol {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::size_t kBlock = 64;

// n must be 1..31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
std::uint32_t rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class Hasher {
  public:
    // Between calls filled_ stays below kBlock, so each pass takes at least one byte and the loop
    // ends. 100 bytes into an empty hasher compress one block and leave 36 waiting.
    void add(const unsigned char* data, std::size_t size) {
        total_ += size;
        while (size > 0) {
            const std::size_t take = std::min(size, kBlock - filled_);
            std::memcpy(block_.data() + filled_, data, take);
            filled_ += take;
            data += take;
            size -= take;
            if (filled_ == kBlock) {
                compress();
                filled_ = 0;
            }
        }
    }

    Sha256Digest finish() {
        // Taken before the padding, because add counts the padding bytes into total_ as well.
        const std::uint64_t bits = total_ * 8;
        const unsigned char one = 0x80;
        add(&one, 1);
        // Zeros run until 8 bytes of a block are left for the length. After a 3-byte message the
        // marker makes 4 and 52 zeros follow; after 60 bytes it makes 61, so 3 zeros complete that
        // block and 56 start another.
        const unsigned char zero = 0;
        while (filled_ != kBlock - 8) add(&zero, 1);
        unsigned char length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        // These 8 bytes fill the block exactly, so add compresses it and state_ is final below.
        add(length, 8);
        Sha256Digest digest{};
        for (std::size_t i = 0; i < 8; ++i) {
            for (std::size_t b = 0; b < 4; ++b)
                digest[4 * i + b] = static_cast<unsigned char>(state_[i] >> (24 - 8 * b));
        }
        return digest;
    }

  private:
    void compress() {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            // Big-endian words. Each byte is widened before shifting, since as a signed int a byte
            // of 0x80 or more would be shifted into the sign bit.
            w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
                   std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
        }
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = state_;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
            const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
            const std::uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + majority;
            // The list is built from the old values before v is overwritten, so no element sees a
            // new one. Sums wrap modulo 2^32, as the algorithm requires.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        // Adding to the earlier state, not replacing it, chains each block to those before it.
        for (std::size_t i = 0; i < 8; ++i) state_[i] += v[i];
    }

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, kBlock> block_{};
    std::size_t filled_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace

Sha256Digest sha256(const unsigned char* data, std::size_t size) {
    Hasher hasher;
    hasher.add(data, size);
    return hasher.finish();
}

Sha256Digest hmacSha256(const unsigned char* key, std::size_t keySize, std::string_view message) {
    std::array<unsigned char, kBlock> padded{};
    // A key over 64 bytes is replaced by its digest, a shorter one is followed by zeros, and one
    // of exactly 64 is used as it is. An empty key leaves all zeros and its pointer is not read.
    if (keySize > kBlock) {
        const Sha256Digest hashed = sha256(key, keySize);
        std::memcpy(padded.data(), hashed.data(), hashed.size());
    } else if (keySize > 0) {
        std::memcpy(padded.data(), key, keySize);
    }
    std::array<unsigned char, kBlock> inner{};
    std::array<unsigned char, kBlock> outer{};
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<unsigned char>(padded[i] ^ 0x36);
        outer[i] = static_cast<unsigned char>(padded[i] ^ 0x5c);
    }
    Hasher first;
    first.add(inner.data(), inner.size());
    first.add(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    const Sha256Digest innerDigest = first.finish();
    Hasher second;
    second.add(outer.data(), outer.size());
    second.add(innerDigest.data(), innerDigest.size());
    return second.finish();
}

}  // namespace protocol
