/*
 * Draws the server's chance from the kernel: secureBelow and newId read raw bytes through
 * secureRandomBytes, and randomCodeCharacters builds on secureBelow.
 */
#include "server/game/Randomness.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace server {

void secureRandomBytes(void* out, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without a secure source the server cannot deal fair dice or unguessable ids.
            std::abort();
        }
        // getrandom may fill fewer bytes than asked, so the loop moves on until none are owed.
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

unsigned secureBelow(unsigned bound) {
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t value = 0;
        secureRandomBytes(&value, sizeof value);
        // With bound 6 the limit is 4294967292, so the top four values are drawn again; each
        // result then stands for 715827882 of the remaining ones.
        if (value < limit) return value % bound;
    }
}

std::string newId() {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char bytes[12];
    secureRandomBytes(bytes, sizeof bytes);
    std::string id;
    id.reserve(24);
    for (unsigned char b : bytes) {
        // High half first: 0x3f becomes "3f".
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    return id;
}

std::string randomCodeCharacters(std::size_t length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string code;
    for (std::size_t i = 0; i < length; ++i) code.push_back(kAlphabet[secureBelow(36)]);
    return code;
}

}  // namespace server
