#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace protocol {

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104), written here so that the dice are derived by
// the same code on the server, the desktop game and the browser, which has no libcrypto.
Sha256Digest sha256(const unsigned char* data, std::size_t size);
Sha256Digest hmacSha256(const unsigned char* key, std::size_t keySize, std::string_view message);

}  // namespace protocol
