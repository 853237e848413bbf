#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Texture.h"

namespace engine {

class Files;

// Pictures by file name, decoded once and shared. `files` must outlive the cache.
class TextureCache {
  public:
    explicit TextureCache(const Files& files);

    // The picture for a content file name; nullptr (and one log line per name) when missing
    // or undecodable.
    std::shared_ptr<Texture> get(const std::string& file);
    // Drops the cache's reference; sprites still showing it keep it alive.
    void remove(const std::string& file);
    void clear();

  private:
    const Files& files_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace engine
