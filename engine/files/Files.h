#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds content by name and owns the writable folder. Names are looked up under every content
// root, first in each search path (relative to the root), then in the root itself.
class Files {
  public:
    Files();

    void addContentRoot(const std::string& folder);
    const std::vector<std::string>& contentRoots() const { return contentRoots_; }
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of an existing file, empty when there is none. Absolute paths are taken as they
    // are; an empty name or a relative one with a ".." part is never resolved.
    std::string fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Deletes a file: an absolute path as it is, a relative one inside the writable folder.
    bool remove(const std::string& path);
    std::optional<std::string> readAll(const std::string& name) const;

    // Settings, caches and downloads live here; created (with its parents) on first use.
    // Defaults to $XDG_DATA_HOME/quadrazo, else $HOME/.local/share/quadrazo. Always absolute
    // and ending with "/", so that a file name can be appended directly.
    void setWritablePath(const std::string& folder);
    const std::string& writablePath() const;

  private:
    std::vector<std::string> contentRoots_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    mutable bool writablePathReady_ = false;
};

}  // namespace engine
