#pragma once

#include <string>
#include <string_view>

namespace server {

// The secret a guest account is issued at its first sign-up: whoever knows only the device id
// cannot open it. The store keeps its hash, never the secret.
std::string newGuestSecret();
// Lower-case hex SHA-256 of `secret`.
std::string guestSecretHash(std::string_view secret);
// Whether `presented` is the secret behind `storedHash`, compared in constant time.
bool guestSecretMatches(std::string_view presented, std::string_view storedHash);

}  // namespace server
