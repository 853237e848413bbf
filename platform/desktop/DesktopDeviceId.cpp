#include "platform/desktop/DesktopDeviceId.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

#include "platform/KeptDeviceId.h"

namespace platform {
namespace {

constexpr int kSlots = 16;

struct Claim {
    int slot = 0;  // 0: no slot, the configured id
    std::string id;
};

Claim claimSlot(const std::string& configured, const std::string& folder) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string base = folder + "/device-" + std::to_string(slot);
        const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0) return {0, configured};
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;  // another copy of the game is this device
        }
        // The lock stays held until the process ends: the slot is this copy's.
        std::string id = keptDeviceId(base + ".id");
        if (id.empty()) return {0, configured};
        return {slot, id};
    }
    return {0, configured};
}

// Worked out once per process and folder: the slot's lock is held until the process ends.
Claim claimOnce(const std::string& configured, const std::string& writableFolder) {
    static std::mutex guard;
    static std::string claimedFolder;
    static Claim claimed;
    std::lock_guard lock(guard);
    if (claimedFolder != writableFolder || claimed.id.empty()) {
        claimed = claimSlot(configured, writableFolder);
        claimedFolder = writableFolder;
    }
    return claimed;
}

}  // namespace

std::string desktopDeviceId(const std::string& configured, const std::string& writableFolder) {
    if (configured != kSharedDesktopDeviceId || writableFolder.empty()) return configured;
    return claimOnce(configured, writableFolder).id;
}

std::string desktopSettingsFileName(const std::string& configured,
                                    const std::string& writableFolder) {
    const int slot = configured != kSharedDesktopDeviceId || writableFolder.empty()
                         ? 0
                         : claimOnce(configured, writableFolder).slot;
    return slot > 1 ? "settings-" + std::to_string(slot) + ".sqlite" : "settings.sqlite";
}

}  // namespace platform
