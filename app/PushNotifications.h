#pragma once

#include <string>

// The push-notification service as the game uses it: a stable player id for this install and
// posting a notification (its JSON text) to other players. Without a host push service (the
// desktop) the stand-in keeps the id in the data folder and appends each posted notification
// as one line to push_notifications.jsonl there, so that a person or a test can read them.
namespace push {

std::string playerId();
// False when the notification could not be kept.
bool postNotification(const std::string& json);
// Where the desktop stand-in writes.
std::string outboxPath();

}  // namespace push
