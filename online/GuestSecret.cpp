#include "online/GuestSecret.h"

#include "app/GameController.h"
#include "online/JsonMember.h"

namespace online {

namespace {
constexpr const char* kKey = "guestSecret";
// What the server issues is 32 hex characters; anything far longer is not worth keeping.
constexpr std::size_t kLongest = 256;
}  // namespace

std::string storedGuestSecret() { return GameController::getInstance()->getStringForKey(kKey, ""); }

void keepGuestSecret(const rapidjson::Value& data) {
    const std::string secret = stringMember(data, "gsec");
    if (secret.empty() || secret.size() > kLongest) return;
    GameController::getInstance()->setStringForKey(kKey, secret);
}

}  // namespace online
