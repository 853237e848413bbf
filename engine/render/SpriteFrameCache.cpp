/*
 * Loads sprite sheets and hands out their frames by name. A sheet is read, parsed, matched with
 * its picture and checked frame by frame before anything is stored, so a failed load leaves the
 * frames as they were and can be tried again. Frames of one sheet share its texture.
 */
#include "engine/render/SpriteFrameCache.h"

#include <SDL_log.h>

#include <vector>

#include "engine/files/Files.h"
#include "engine/render/SpriteSheetPlist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Keeps the slash, so a name can be appended directly; a bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the sheet's picture may be, best first; a sheet naming none uses the plist's name.
std::vector<std::string> picturesBeside(const std::string& plist, const SpriteSheet& sheet) {
    std::vector<std::string> pictures;
    for (const auto& name : sheet.textureFiles) pictures.push_back(folderOf(plist) + name);
    if (pictures.empty()) {
        auto dot = plist.find_last_of('.');
        auto slash = plist.find_last_of('/');
        // A dot counts only after the last slash: "a.b/hero" becomes "a.b/hero.png", not "a.png".
        bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        pictures.push_back((hasExtension ? plist.substr(0, dot) : plist) + ".png");
    }
    return pictures;
}

bool fitsIn(const SheetFrame& frame, const Texture& texture) {
    // A rotated frame of 30 by 50 covers 50 pixels across and 30 down.
    float across = frame.rotated ? frame.rect.height : frame.rect.width;
    float down = frame.rotated ? frame.rect.width : frame.rect.height;
    return frame.rect.x >= 0 && frame.rect.y >= 0 && frame.rect.x + across <= texture.width() &&
           frame.rect.y + down <= texture.height();
}

bool fail(const std::string& plist, const std::string& why) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "sprite sheet '%s': %s", plist.c_str(), why.c_str());
    return false;
}

}  // namespace

SpriteFrameCache::SpriteFrameCache(TextureCache& textures, const Files& files)
    : textures_(textures), files_(files) {}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (loadedPlists_.contains(plist)) return true;

    auto xml = files_.readAll(plist);
    if (!xml) return fail(plist, "cannot read the file");

    Result<SpriteSheet> parsed = parseSpriteSheetPlist(*xml);
    if (!parsed) return fail(plist, parsed.error());
    SpriteSheet& sheet = *parsed;

    auto pictures = picturesBeside(plist, sheet);
    std::shared_ptr<Texture> texture;
    for (const auto& picture : pictures) {
        if (files_.exists(picture)) {
            texture = textures_.get(picture);
            // The first picture that exists decides; if it yields no texture, later names are not
            // tried.
            break;
        }
    }
    if (texture == nullptr) return fail(plist, "no picture '" + pictures.front() + "'");

    for (const auto& frame : sheet.frames) {
        if (!fitsIn(frame, *texture)) {
            return fail(plist, "frame '" + frame.name + "' lies outside its picture");
        }
    }
    for (auto& frame : sheet.frames) {
        // A name already present is replaced, so the sheet loaded last wins.
        frames_[frame.name] = SpriteFrame{texture,      frame.rect,         frame.rotated,
                                          frame.offset, frame.originalSize, frame.name};
    }
    loadedPlists_.insert(plist);
    return true;
}

// The pointer leads into the cache and must not be used after clear().
const SpriteFrame* SpriteFrameCache::get(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : &found->second;
}

bool SpriteFrameCache::has(const std::string& name) const { return frames_.contains(name); }

void SpriteFrameCache::clear() {
    // The list of loaded sheets goes too, or loading one again would report success without adding
    // its frames.
    frames_.clear();
    loadedPlists_.clear();
}

}  // namespace engine
