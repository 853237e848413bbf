/*
 * Appends each notification to a file in the writable folder, opening the file anew on every call.
 */
#include "app/PushNotifications.h"

#include <fstream>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

namespace push {

namespace {

std::string dataFolder() { return engine::Director::instance().files().writablePath(); }

}  // namespace

std::string outboxPath() { return dataFolder() + "push_notifications.jsonl"; }

bool postNotification(const std::string& json) {
    std::ofstream out(outboxPath(), std::ios::app);
    out << json << '\n';
    // Flushing before the test lets a failed open or write show in the result.
    return static_cast<bool>(out.flush());
}

}  // namespace push
