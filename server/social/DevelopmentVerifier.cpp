/*
 * Decides sign-ups locally, with no network involved. make turns the friends file into a two-way
 * friends map once, and verify later recomputes the expected token through tokenFor, compares it
 * with the one sent and adds the friends only to a good verdict. Since both sides derive the token
 * from the same secret and id, no token is ever stored.
 */
#include "server/social/DevelopmentVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace server {

engine::Result<std::unique_ptr<DevelopmentVerifier>> DevelopmentVerifier::make(
    std::string secret, const std::string& friendsFile) {
    // Sets absorb repeats: "A B B", or "A B" followed by "B A", still lists B once under A.
    std::map<std::string, std::set<std::string>> links;
    if (!friendsFile.empty()) {
        std::ifstream file(friendsFile);
        if (!file) return engine::fail("cannot read the development friends file " + friendsFile);
        std::string line;
        while (std::getline(file, line)) {
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> people;
            for (std::string word; words >> word;) people.push_back(word);
            if (people.empty()) continue;
            // Only the first person of a line is linked to the others: "A B C" links A with B and
            // A with C, but not B with C.
            for (std::size_t i = 1; i < people.size(); ++i) {
                if (people[i] == people[0]) continue;
                links[people[0]].insert(people[i]);
                links[people[i]].insert(people[0]);
            }
        }
    }
    std::map<std::string, std::vector<std::string>> friends;
    for (auto& [who, theirs] : links) friends[who].assign(theirs.begin(), theirs.end());
    return std::make_unique<DevelopmentVerifier>(std::move(secret), std::move(friends));
}

std::string DevelopmentVerifier::tokenFor(const std::string& secret,
                                          const std::string& facebookId) {
    const std::string message = "quadrazo-facebook:" + facebookId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
             &length) == nullptr) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0x3f becomes "3f", so the 32 digest bytes give 64 characters.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}

void DevelopmentVerifier::verify(std::string facebookId, std::string token,
                                 std::function<void(FacebookVerdict)> done) {
    FacebookVerdict verdict;
    if (secret_.empty()) {
        verdict.why = "no development secret is configured";
    } else if (facebookId.empty() || facebookId.size() > 64) {
        verdict.why = "no usable Facebook id";
    } else {
        // An empty result means the HMAC failed and must not match. The lengths have to agree
        // before CRYPTO_memcmp, which reads expected.size() bytes from both buffers.
        const std::string expected = tokenFor(secret_, facebookId);
        // Compared in constant time: the token is a secret.
        verdict.ok = !expected.empty() && token.size() == expected.size() &&
                     CRYPTO_memcmp(token.data(), expected.data(), expected.size()) == 0;
        if (!verdict.ok) verdict.why = "token not signed for this Facebook id";
    }
    if (verdict.ok) {
        auto found = friends_.find(facebookId);
        if (found != friends_.end()) verdict.friendFacebookIds = found->second;
    }
    // Runs on the caller's thread, before verify returns.
    done(std::move(verdict));
}

}  // namespace server
