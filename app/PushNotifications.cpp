/*
 * Keeps the player id and the posted notifications in two files in the engine's writable folder.
 */
#include "app/PushNotifications.h"

#include <fstream>
#include <random>

#include "engine/core/Director.h"
#include "engine/files/Files.h"

namespace push {

namespace {

// File names are appended directly, so the path is expected to end with a separator.
std::string dataFolder() { return engine::Director::instance().files().writablePath(); }

std::string freshId() {
    std::random_device seed;
    std::mt19937_64 generator(seed());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += kHex[generator() % 16];
    return id;
}

}  // namespace

std::string playerId() {
    const std::string path = dataFolder() + "push_player_id";
    std::ifstream in(path);
    std::string id;
    // Only the length is checked; a missing, empty or shortened id is replaced by a new one.
    if (in && std::getline(in, id) && id.size() == 32) return id;
    id = freshId();
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    return id;
}

std::string outboxPath() { return dataFolder() + "push_notifications.jsonl"; }

bool postNotification(const std::string& json) {
    // Appending keeps earlier entries. The JSON must hold no line break, or one notification would
    // take several lines.
    std::ofstream out(outboxPath(), std::ios::app);
    out << json << '\n';
    // Flushing before the test lets a failed open or write show in the result.
    return static_cast<bool>(out.flush());
}

}  // namespace push
