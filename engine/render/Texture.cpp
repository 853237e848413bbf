#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {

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

Texture::Texture(SDL_Surface* surface) : surface_(surface) {}

Texture::~Texture() {
    for (auto& copy : copies_) {
        // A renderer that is gone already destroyed its uploads with itself.
        if (!copy.owner.expired()) SDL_DestroyTexture(copy.texture);
    }
    SDL_FreeSurface(surface_);
}

int Texture::width() const { return surface_->w; }

int Texture::height() const { return surface_->h; }

bool Texture::opaque() const {
    if (opaque_) return *opaque_;
    bool all = true;
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h && all; ++y) {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        for (int x = 0; x < surface_->w; ++x) all &= row[x * 4 + 3] == 255;
    }
    SDL_UnlockSurface(surface_);
    opaque_ = all;
    return all;
}

namespace {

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
    std::erase_if(copies_, [](const RendererCopy& c) { return c.owner.expired(); });
    copies_.push_back({owner, copy, kind});
}

int Texture::copyCount(const std::shared_ptr<void>& owner) const {
    return static_cast<int>(
        std::count_if(copies_.begin(), copies_.end(),
                      [&](const RendererCopy& c) { return sameOwner(c.owner, owner); }));
}

}  // namespace engine
