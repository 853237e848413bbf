/*
 * Makes guest secrets, turns them into the form an account stores, and judges a presented secret
 * against that form. pendingGuestSecret puts a marker before the hash and judgeGuestSecret strips
 * the same marker, so the two must change together. No state is kept here: writing the new form to
 * the account is the caller's part.
 */
#include "server/game/GuestSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "protocol/DiceDerivation.h"
#include "server/game/Randomness.h"

namespace server {

namespace {

constexpr std::string_view kPending = "pending:";

bool matches(std::string_view presented, std::string_view hash) {
    // An empty hash matches nothing, so a stored "pending:" with no hash behind it is judged as
    // issue.
    if (presented.empty() || hash.empty()) return false;
    const std::string presentedHash = guestSecretHash(presented);
    // Sizes first: CRYPTO_memcmp reads hash.size() bytes from both sides.
    return presentedHash.size() == hash.size() &&
           CRYPTO_memcmp(presentedHash.data(), hash.data(), hash.size()) == 0;
}

}  // namespace

std::string newGuestSecret() {
    unsigned char bytes[16];
    secureRandomBytes(bytes, sizeof bytes);
    return protocol::toHex(bytes, sizeof bytes);
}

std::string guestSecretHash(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return protocol::toHex(digest, size);
}

std::string pendingGuestSecret(std::string_view secret) {
    return std::string(kPending) + guestSecretHash(secret);
}

GuestSecretVerdict judgeGuestSecret(std::string_view presented, std::string_view stored) {
    if (stored.empty()) return GuestSecretVerdict::issue;
    if (stored.substr(0, kPending.size()) == kPending) {
        return matches(presented, stored.substr(kPending.size())) ? GuestSecretVerdict::confirms
                                                                  : GuestSecretVerdict::issue;
    }
    return matches(presented, stored) ? GuestSecretVerdict::opens : GuestSecretVerdict::refused;
}

}  // namespace server
