#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "server/social/FacebookVerifier.h"

namespace server {

// The development stand-in for Facebook: a token is good when it is the lower-case hex
// HMAC-SHA256, keyed with the server's development secret, of "quadrazo-facebook:" + the
// Facebook id. Friends come from a file of lines "FBID FRIEND_FBID ..." ('#' starts a comment);
// a line makes its people friends both ways.
class DevelopmentVerifier : public FacebookVerifier {
  public:
    // An empty secret accepts nothing. An empty `friendsFile` means nobody has friends.
    static engine::Result<std::unique_ptr<DevelopmentVerifier>> make(
        std::string secret, const std::string& friendsFile);

    void verify(std::string facebookId, std::string token,
                std::function<void(FacebookVerdict)> done) override;

    // The token that `secret` gives `facebookId`; what the desktop stand-in sends.
    static std::string tokenFor(const std::string& secret, const std::string& facebookId);

    DevelopmentVerifier(std::string secret, std::map<std::string, std::vector<std::string>> friends)
        : secret_(std::move(secret)), friends_(std::move(friends)) {}

  private:
    std::string secret_;
    std::map<std::string, std::vector<std::string>> friends_;
};

}  // namespace server
