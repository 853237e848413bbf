/*
 * Encrypts and decrypts byte strings with XXTEA under a 16-byte key. Text is packed into
 * little-endian 32-bit words, a word with the byte length is appended, and the whole block is
 * mixed in place. Decryption runs the rounds backwards and then uses the length word both to check
 * the result and to cut off the padding.
 */
#include "protocol/Xxtea.h"

#include <vector>

namespace protocol {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr std::size_t kKeyBytes = 16;

std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p,
                  std::uint32_t e, const XxteaKey& key) {
    // `e` is 0 to 3, so (p & 3) ^ e stays within the four key words.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Bytes past the end count as zero, which pads the last word: the fifth byte of "abcde" gives
// 0x00000065.
std::uint32_t readWord(std::string_view bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        word |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return word;
}

void appendWord(std::string& out, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) out += char((word >> (8 * i)) & 0xFF);
}

std::optional<XxteaKey> keyFrom(std::string_view key16) {
    if (key16.size() != kKeyBytes) return std::nullopt;
    XxteaKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = readWord(key16, 4 * i);
    return key;
}

}  // namespace

void xxteaEncryptWords(std::span<std::uint32_t> v, const XxteaKey& key) {
    const std::size_t n = v.size();
    // Also protects the division and v[n - 1] below from an empty span.
    if (n < 2) return;
    // Shorter blocks get more rounds: 2 words give 6 + 26 = 32.
    std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        for (std::size_t p = 0; p < n; ++p) {
            // For the last word this wraps to v[0], already changed in this round; decryption
            // depends on the same order.
            const std::uint32_t y = v[(p + 1) % n];
            z = v[p] += mix(y, z, sum, p, e, key);
        }
    }
}

void xxteaDecryptWords(std::span<std::uint32_t> v, const XxteaKey& key) {
    const std::size_t n = v.size();
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
    // Wraps modulo 2^32 just as the repeated additions do in encryption, so both reach the same
    // sum.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        // Goes from the last word to the first, so `y` is the neighbour just restored and `z` the
        // one encryption had used.
        for (std::size_t p = n; p-- > 0;) {
            const std::uint32_t z = v[p == 0 ? n - 1 : p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        sum -= kDelta;
    }
}

std::string xxteaEncrypt(std::string_view plain, std::string_view key16) {
    const auto key = keyFrom(key16);
    // The length word holds n, so larger texts cannot be framed.
    if (!key || plain.empty() || plain.size() > 0xFFFFFFFFu) return {};
    std::vector<std::uint32_t> words;
    words.reserve((plain.size() + 3) / 4 + 1);
    for (std::size_t at = 0; at < plain.size(); at += 4) words.push_back(readWord(plain, at));
    // Even one byte of text makes two words, the minimum the cipher works on.
    words.push_back(std::uint32_t(plain.size()));
    xxteaEncryptWords(words, *key);
    std::string out;
    out.reserve(words.size() * 4);
    for (std::uint32_t w : words) appendWord(out, w);
    return out;
}

std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key16) {
    const auto key = keyFrom(key16);
    if (!key || cipher.size() < 8 || cipher.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint32_t> words;
    words.reserve(cipher.size() / 4);
    for (std::size_t at = 0; at < cipher.size(); at += 4) words.push_back(readWord(cipher, at));
    xxteaDecryptWords(words, *key);
    const std::uint64_t total = std::uint64_t(words.size()) * 4;
    const std::uint64_t n = words.back();
    // The length must fit the word count: with 12 bytes in total, only 5 to 8 pass. A wrong key
    // usually fails here. The 64-bit type keeps n + 7 from wrapping.
    if (n + 7 < total || n + 4 > total) return std::nullopt;
    std::string out;
    out.reserve(std::size_t(n));
    // Appends whole words until n bytes are covered, then resize drops the padding. The check
    // above keeps the loop from reaching the length word.
    for (std::size_t i = 0; out.size() < n; ++i) appendWord(out, words[i]);
    out.resize(std::size_t(n));
    return out;
}

}  // namespace protocol
