#pragma once

#include <string>

// Posting a push notification (its JSON text) to other players; the device's own push ids
// come from the push plug-in (platform/SocialPlugins.h). Without a host push service (the
// desktop) the stand-in appends each posted notification as one line to
// push_notifications.jsonl in the data folder, so that a person or a test can read them.
namespace push {

// False when the notification could not be kept.
bool postNotification(const std::string& json);
// Where the desktop stand-in writes.
std::string outboxPath();

}  // namespace push
