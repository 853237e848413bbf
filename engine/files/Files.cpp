/*
 * Turns content names into paths of existing files and looks after the one folder the game writes
 * to. A lookup walks the content roots in the order they were added, and existence checks and
 * reads both go through that same lookup, so they agree on which file a name means. The writable
 * folder is settled lazily: setting it only stores the path, and the first request for it creates
 * it.
 */
#include "engine/files/Files.h"

#include <SDL_log.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/files/XdgFolders.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Compares whole path parts, so "a/../b" is refused while "a..b/c" passes.
bool climbsOut(const std::string& name) {
    for (const auto& part : fs::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

// The error_code overload makes a missing or unreadable path a plain false instead of an
// exception.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string withTrailingSlash(const fs::path& path) {
    std::string folder = path.string();
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace

Files::Files() = default;

void Files::addContentRoot(const std::string& folder) { contentRoots_.push_back(folder); }

void Files::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

std::string Files::fullPathFor(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    if (climbsOut(name)) return {};
    for (const auto& root : contentRoots_) {
        for (const auto& searchPath : searchPaths_) {
            // With roots A and B and search path hd, x.png is tried as A/hd/x.png, A/x.png,
            // B/hd/x.png, then B/x.png.
            fs::path candidate = fs::path(root) / searchPath / name;
            if (isRegularFile(candidate)) return candidate.lexically_normal().string();
        }
        fs::path candidate = fs::path(root) / name;
        if (isRegularFile(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

bool Files::exists(const std::string& name) const { return !fullPathFor(name).empty(); }

bool Files::remove(const std::string& path) {
    if (path.empty()) return false;
    if (path.front() != '/' && climbsOut(path)) return false;
    fs::path target = path.front() == '/' ? fs::path(path) : fs::path(writablePath()) / path;
    std::error_code error;
    // False both when nothing was there and when the deletion failed.
    return fs::remove(target, error);
}

std::optional<std::string> Files::readAll(const std::string& name) const {
    std::string path = fullPathFor(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(contents).str();
}

void Files::setWritablePath(const std::string& folder) {
    // Absolute, so that writablePath() + name is never mistaken for a content name.
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    writablePath_ = withTrailingSlash((error ? fs::path(folder) : absolute).lexically_normal());
    // Makes the next writablePath() create the new folder, even if an earlier one was already in
    // use.
    writablePathReady_ = false;
}

const std::string& Files::writablePath() const {
    if (!writablePathReady_) {
        if (writablePath_.empty()) writablePath_ = withTrailingSlash(quadrazoDataFolder());
        std::error_code error;
        fs::create_directories(writablePath_, error);
        if (error) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Files::writablePath cannot create %s: %s",
                        writablePath_.c_str(), error.message().c_str());
        }
        // Set after a failure too, so the warning is logged once rather than on each call.
        writablePathReady_ = true;
    }
    return writablePath_;
}

}  // namespace engine
