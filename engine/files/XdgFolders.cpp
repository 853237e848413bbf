/*
 * Picks the base folder for each kind of game data from the environment, with one shared fallback
 * chain, and touches no folder itself.
 */
#include "engine/files/XdgFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// With XDG_DATA_HOME unset and HOME=/home/me, the data folder becomes
// /home/me/.local/share/quadrazo.
std::string folderFor(const char* variable, const char* underHome) {
    const char* base = std::getenv(variable);
    if (base != nullptr && base[0] == '/') return std::string(base) + "/quadrazo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/" + underHome + "/quadrazo";
    std::error_code error;
    return (std::filesystem::temp_directory_path(error) / "quadrazo").string();
}

}  // namespace

std::string quadrazoDataFolder() { return folderFor("XDG_DATA_HOME", ".local/share"); }

std::string quadrazoConfigFolder() { return folderFor("XDG_CONFIG_HOME", ".config"); }

std::string quadrazoStateFolder() { return folderFor("XDG_STATE_HOME", ".local/state"); }

}  // namespace engine
