/*
 * Turns picture files and surfaces into RGBA32 pixels and keeps, beside them, the uploads that
 * renderers make. Pixels either arrive with the constructor or are decoded by the first surface()
 * call, which opaqueRows() and opaque() also trigger. The const methods fill mutable state without
 * a lock, so calls on one texture must not overlap across threads.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/render/PictureHeader.h"

namespace engine {

namespace {

// Consumes its argument: the result is either the same surface or a new one with the old one
// freed. When conversion fails the result is null and the input is gone too, so callers must keep
// only the returned pointer.
SDL_Surface* toRgba32(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

}  // namespace

std::shared_ptr<Texture> Texture::fromFile(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    return fromSurface(IMG_Load(fullPath.c_str()));
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    surface = toRgba32(surface);
    if (surface == nullptr) return nullptr;
    return std::shared_ptr<Texture>(new Texture(surface));
}

namespace {

// Increments before returning, so the first serial is 1 and 0 stays free to mean "no picture" in
// UnchangedFrameSkipper. The atomic keeps numbers distinct even when textures are created on
// several threads.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

Texture::Texture(SDL_Surface* surface)
    : surface_(surface), width_(surface->w), height_(surface->h), serial_(nextSerial()) {}

Texture::Texture(std::string deferredPath, int width, int height)
    : deferredPath_(std::move(deferredPath)),
      width_(width),
      height_(height),
      serial_(nextSerial()) {}

std::shared_ptr<Texture> Texture::fromFileOnFirstUse(const std::string& fullPath) {
    const std::optional<PictureSize> size = pictureSizeFromHeader(fullPath);
    // Without a size from the header there is nothing to report from width() and height() before
    // decoding, so the file is decoded now; a missing file ends as nullptr this way.
    if (!size) return fromFile(fullPath);
    return std::shared_ptr<Texture>(new Texture(fullPath, size->width, size->height));
}

SDL_Surface* Texture::surface() const {
    if (surface_ != nullptr) return surface_;
    SDL_Surface* decoded = IMG_Load(deferredPath_.c_str());
    if (decoded != nullptr) decoded = toRgba32(decoded);
    // width_ and height_ were already handed out from the header, so a decoded picture of another
    // size counts as a failure rather than changing them.
    if (decoded != nullptr && (decoded->w != width_ || decoded->h != height_)) {
        SDL_FreeSurface(decoded);
        decoded = nullptr;
    }
    if (decoded == nullptr) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "texture: cannot decode picture '%s'",
                    deferredPath_.c_str());
        // Clear texels of the size the scene was laid out with.
        decoded = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (decoded != nullptr) SDL_FillRect(decoded, nullptr, 0);
    }
    surface_ = decoded;
    deferredPath_.clear();
    return surface_;
}

Texture::~Texture() {
    for (auto& copy : copies_) {
        // A renderer that is gone already destroyed its uploads with itself.
        if (!copy.owner.expired()) SDL_DestroyTexture(copy.texture);
    }
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

int Texture::width() const { return width_; }

int Texture::height() const { return height_; }

bool Texture::opaque() const {
    const RowBand rows = opaqueRows();
    return rows.first == 0 && rows.end == height_;
}

// Scans once and caches the answer, an empty band included. With rows 0, 2 and 3 opaque out of
// five, row 0 gives [0, 1), row 1 moves runStart to 2, and row 3 gives [2, 4), which wins. The
// strict comparison keeps the upper of two equally long runs.
Texture::RowBand Texture::opaqueRows() const {
    if (opaqueRows_) return *opaqueRows_;
    RowBand longest;
    SDL_Surface* pixels = surface();
    if (pixels != nullptr) {
        SDL_LockSurface(pixels);
        int runStart = 0;
        for (int y = 0; y < pixels->h; ++y) {
            // Rows are stepped by pitch, in bytes, because a surface may pad them beyond w * 4.
            const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
            bool all = true;
            for (int x = 0; x < pixels->w; ++x) all &= row[x * 4 + 3] == 255;
            if (!all) {
                runStart = y + 1;
            } else if (y + 1 - runStart > longest.end - longest.first) {
                longest = {runStart, y + 1};
            }
        }
        SDL_UnlockSurface(pixels);
    }
    opaqueRows_ = longest;
    return longest;
}

namespace {

// Compares ownership, not addresses, so it needs no lock() on the weak pointer. The expired() test
// also keeps an empty token from matching another empty one.
bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

}  // namespace

SDL_Texture* Texture::copyFor(const std::shared_ptr<void>& owner, const CopyKind& kind) const {
    for (const auto& copy : copies_) {
        if (copy.kind == kind && sameOwner(copy.owner, owner)) return copy.texture;
    }
    return nullptr;
}

void Texture::keepCopy(const std::shared_ptr<void>& owner, SDL_Texture* copy,
                       const CopyKind& kind) const {
    // Entries of dead owners are dropped without SDL_DestroyTexture, since their renderer took the
    // uploads with it. An existing entry of the same owner and kind is not replaced, and copyFor()
    // would go on finding that earlier one; look there first.
    std::erase_if(copies_, [](const RendererCopy& c) { return c.owner.expired(); });
    copies_.push_back({owner, copy, kind});
}

int Texture::copyCount(const std::shared_ptr<void>& owner) const {
    return static_cast<int>(
        std::count_if(copies_.begin(), copies_.end(),
                      [&](const RendererCopy& c) { return sameOwner(c.owner, owner); }));
}

}  // namespace engine
