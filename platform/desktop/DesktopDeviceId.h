#pragma once

#include <string>

#include "platform/KeptDeviceId.h"

namespace platform {

// The id that the game's built-in configuration gives every desktop alike.
inline constexpr const char* kSharedDesktopDeviceId = kSharedDeviceId;

// The desktop's stand-in for a phone's device id. A configuration that names an id of its own
// keeps it. Otherwise each copy of the game running at once is a device of its own, so that two
// windows on one machine are two players: the first copy takes slot 1, a second one slot 2, and
// so on, each slot's id made at its first use and kept in `writableFolder` (the same id at the
// next start). The answer is worked out once per process.
std::string desktopDeviceId(const std::string& configured, const std::string& writableFolder);

// The settings file of this copy: a device of its own keeps its own player (name, figures), so
// slot 1, or a configured id, has "settings.sqlite" and slot N "settings-N.sqlite".
std::string desktopSettingsFileName(const std::string& configured,
                                    const std::string& writableFolder);

}  // namespace platform
