/*
 * Maps content names to shared textures, creating each through the deferred loader, so a hit
 * returns the same object until remove() or clear() drops it.
 */
#include "engine/render/TextureCache.h"

#include <SDL_log.h>

#include "engine/files/Files.h"

namespace engine {

TextureCache::TextureCache(const Files& files) : files_(files) {}

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
    if (auto found = textures_.find(file); found != textures_.end()) return found->second;

    auto texture = Texture::fromFileOnFirstUse(files_.fullPathFor(file));
    if (texture == nullptr) {
        // insert() reports true only for a new name, which limits the log to one line. The failure
        // itself is not cached: a later get() tries the file again.
        if (reportedMissing_.insert(file).second) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "texture: cannot load picture '%s'",
                        file.c_str());
        }
        return nullptr;
    }
    textures_.emplace(file, texture);
    return texture;
}

void TextureCache::remove(const std::string& file) { textures_.erase(file); }

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
