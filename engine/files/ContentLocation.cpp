/*
 * Works out where the content folders may be from the program's own path and keeps those that
 * exist. The installed location comes before the build tree's, and callers receive them in that
 * order.
 */
#include "engine/files/ContentLocation.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes an unreadable or absent path count as false instead of throwing.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::vector<std::string> contentFolderCandidates(const std::string& executablePath) {
    if (executablePath.empty()) return {};
    std::error_code error;
    fs::path exe = fs::weakly_canonical(fs::absolute(executablePath, error), error);
    if (error) exe = fs::path(executablePath).lexically_normal();
    const fs::path folder = exe.parent_path();

    std::vector<std::string> candidates;
    // For /usr/bin/game this gives /usr/share/quadrazo.
    candidates.push_back((folder.parent_path() / "share" / "quadrazo").string());
    // Climbs from the program's folder to the nearest one holding CMakeCache.txt, taken as the
    // build folder.
    for (fs::path up = folder; !up.empty(); up = up.parent_path()) {
        if (isFile(up / "CMakeCache.txt")) {
            candidates.push_back((up / "content").string());
            break;
        }
        // The root's parent is the root itself, so without this the climb would not end.
        if (up == up.root_path()) break;
    }
    return candidates;
}

std::vector<std::string> contentFolders(const std::string& executablePath) {
    std::vector<std::string> found;
    for (const std::string& candidate : contentFolderCandidates(executablePath)) {
        if (isFolder(candidate)) found.push_back(candidate);
    }
    return found;
}

// Empty when the link cannot be read, which leads to no candidates at all.
std::string runningExecutablePath() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace engine
