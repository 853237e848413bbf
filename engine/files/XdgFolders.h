#pragma once

#include <string>

namespace engine {

// The game's own folders under the XDG base directories, each ending in "/quadrazo" and never
// created here. A variable that is unset, empty or relative is ignored, as the XDG rules say;
// the fallbacks are under $HOME, and the temporary folder when there is no home either.
std::string quadrazoDataFolder();    // $XDG_DATA_HOME/quadrazo: settings, caches, downloads
std::string quadrazoConfigFolder();  // $XDG_CONFIG_HOME/quadrazo: configuration files
std::string quadrazoStateFolder();   // $XDG_STATE_HOME/quadrazo: logs and other state

}  // namespace engine
