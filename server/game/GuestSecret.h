#pragma once

#include <string>
#include <string_view>

namespace server {

// The secret a guest account is issued at a sign-up: whoever knows only the device id cannot
// open it. The store never holds the secret, only this form of it: empty before the first one;
// "pending:" and its hash once issued, until the device presents it at a later sign-up; then the
// hash alone. While it is pending the account still opens without it (and is issued a new one),
// so that an answer lost on its way to the device locks nobody out of the account.
std::string newGuestSecret();
// Lower-case hex SHA-256 of `secret`.
std::string guestSecretHash(std::string_view secret);
std::string pendingGuestSecret(std::string_view secret);

enum class GuestSecretVerdict {
    opens,     // the device presented the secret the account holds
    confirms,  // it presented the pending one: held from now on
    issue,     // nothing held, or a pending one not presented: a new one is issued
    refused,   // the account holds a secret and this is not it
};
// What a sign-up presenting `presented` ("" for none) does to an account holding `stored`.
// Secrets are compared in constant time.
GuestSecretVerdict judgeGuestSecret(std::string_view presented, std::string_view stored);

}  // namespace server
