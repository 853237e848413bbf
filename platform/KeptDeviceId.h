#pragma once

#include <string>

namespace platform {

// The device id that the game's built-in configuration gives every device alike: a host that has
// no id of its own to give must not make all its players one account.
inline constexpr const char* kSharedDeviceId = "quadrazo-desktop";

// The id kept in the file `path`: read when it holds one, else made at random (16 hex digits)
// and written there for every later start. Empty when none can be kept.
std::string keptDeviceId(const std::string& path);

}  // namespace platform
