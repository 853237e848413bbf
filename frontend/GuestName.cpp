/*
 * Keeps a real stored name; a device id under five characters is appended whole.
 */
#include "frontend/GuestName.h"

std::string guestLoginName(const std::string& storedName, const std::string& deviceId) {
    if (!storedName.empty() && storedName != "Guest") return storedName;
    return "Guest" + (deviceId.size() > 4 ? deviceId.substr(deviceId.size() - 4) : deviceId);
}
