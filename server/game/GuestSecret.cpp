#include "server/game/GuestSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "server/game/Randomness.h"

namespace server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string newGuestSecret() {
    unsigned char bytes[16];
    secureRandomBytes(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::string guestSecretHash(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return hex(digest, size);
}

bool guestSecretMatches(std::string_view presented, std::string_view storedHash) {
    if (presented.empty() || storedHash.empty()) return false;
    const std::string hash = guestSecretHash(presented);
    return hash.size() == storedHash.size() &&
           CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

}  // namespace server
