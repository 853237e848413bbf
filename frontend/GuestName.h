#pragma once

#include <string>

// The name a guest logs in with: the stored name, or "Guest" followed by the last four
// characters of the device id when none (or only "Guest") is stored.
std::string guestLoginName(const std::string& storedName, const std::string& deviceId);
