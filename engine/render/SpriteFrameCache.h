#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/SpriteFrame.h"

namespace engine {

class Files;
class TextureCache;

// Sprite-sheet frames by name, loaded from TexturePacker plists (formats 2 and 3).
// `textures` and `files` must outlive the cache.
class SpriteFrameCache {
  public:
    SpriteFrameCache(TextureCache& textures, const Files& files);

    // Loads every frame of a plist; its picture is looked up beside the plist. False (and one
    // log line) when the plist or its picture is missing or malformed; then no frame is added.
    // Loading a plist that is already loaded does nothing and returns true.
    bool addSpriteFramesWithFile(const std::string& plist);

    // The frame, or null; the pointer stays valid until the cache is cleared.
    const SpriteFrame* get(const std::string& name) const;
    bool has(const std::string& name) const;
    void clear();

  private:
    TextureCache& textures_;
    const Files& files_;
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_set<std::string> loadedPlists_;
};

}  // namespace engine
