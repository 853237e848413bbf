#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace engine {

namespace {

SDL_Surface* toRgba32(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

struct PngSize {
    int width = 0, height = 0;
};

// The size a PNG file's header gives, without decoding it; nullopt when it is not a PNG.
std::optional<PngSize> pngSize(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    unsigned char header[24] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!read || std::memcmp(header, kSignature, sizeof kSignature) != 0) return std::nullopt;
    auto bigEndian = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    const std::uint32_t width = bigEndian(16), height = bigEndian(20);
    // Larger than SDL's surfaces go, or empty: let the decoder say what is wrong.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
    return PngSize{int(width), int(height)};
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

Texture::Texture(SDL_Surface* surface)
    : surface_(surface), width_(surface->w), height_(surface->h) {}

Texture::Texture(std::string deferredPath, int width, int height)
    : deferredPath_(std::move(deferredPath)), width_(width), height_(height) {}

std::shared_ptr<Texture> Texture::fromFileOnFirstUse(const std::string& fullPath) {
    const std::optional<PngSize> size = pngSize(fullPath);
    if (!size) return fromFile(fullPath);
    return std::shared_ptr<Texture>(new Texture(fullPath, size->width, size->height));
}

SDL_Surface* Texture::surface() const {
    if (surface_ != nullptr) return surface_;
    SDL_Surface* decoded = IMG_Load(deferredPath_.c_str());
    if (decoded != nullptr) decoded = toRgba32(decoded);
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
    if (opaque_) return *opaque_;
    SDL_Surface* pixels = surface();
    bool all = pixels != nullptr;
    if (all) SDL_LockSurface(pixels);
    for (int y = 0; all && y < pixels->h; ++y) {
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        for (int x = 0; x < pixels->w; ++x) all &= row[x * 4 + 3] == 255;
    }
    if (pixels != nullptr) SDL_UnlockSurface(pixels);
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
