#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace protocol {

using XxteaKey = std::array<std::uint32_t, 4>;

// The block cipher alone, in place. Blocks of fewer than two words are left as they are.
void xxteaEncryptWords(std::span<std::uint32_t> words, const XxteaKey& key);
void xxteaDecryptWords(std::span<std::uint32_t> words, const XxteaKey& key);

// The framing the server shares: little-endian words, zero-filled last word, the plain length
// appended as one more word. Returns 4*m bytes; empty when plain is empty or key16 is not
// exactly 16 bytes.
std::string xxteaEncrypt(std::string_view plain, std::string_view key16);

// nullopt when key16 is not 16 bytes, the cipher is shorter than two words or not a whole
// number of words, or the recovered length is outside 4*m-7 .. 4*m-4.
std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key16);

}  // namespace protocol
