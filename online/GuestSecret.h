#pragma once

#include <rapidjson/document.h>

#include <string>

// The secret the server issues a guest account at its first sign-up: the device keeps it in its
// settings store and presents it ("gsec") at every guest sign-up, and the account opens only with
// it. It is never logged.
namespace online {

// Empty until a sign-up answer has issued one.
std::string storedGuestSecret();
// Keeps the secret that a successful sign-up answer's data carries, if it carries one.
void keepGuestSecret(const rapidjson::Value& data);

}  // namespace online
