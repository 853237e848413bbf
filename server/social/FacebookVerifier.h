#pragma once

#include <functional>
#include <string>
#include <vector>

namespace server {

// What a verified Facebook access token says: whose it is and which of that person's
// Facebook friends the app may see.
struct FacebookVerdict {
    bool ok = false;
    std::string why;  // set when !ok: for the log, never for the client
    std::vector<std::string> friendFacebookIds;
};

// Checks the "oft" token of a "SIGNUP" with "ut" "FACEBOOK" for the claimed "fbid". `done`
// runs once, on any thread, possibly before verify() returns.
class FacebookVerifier {
  public:
    virtual ~FacebookVerifier() = default;
    virtual void verify(std::string facebookId, std::string token,
                        std::function<void(FacebookVerdict)> done) = 0;
};

}  // namespace server
