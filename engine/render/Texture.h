#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Which upload of a texture a renderer keeps: the picture as it is (all zero), or a part of it
// already flipped and scaled to a size the renderer keeps drawing it at.
struct TextureCopyKind {
    int x = 0, y = 0, w = 0, h = 0;  // the part of the picture
    int width = 0, height = 0;       // the size drawn
    int flip = 0;                    // SDL_RendererFlip
    bool operator==(const TextureCopyKind&) const = default;
};

// A decoded picture: an RGBA32 SDL surface (bytes R, G, B, A in memory, straight alpha).
// Held by std::shared_ptr: the TextureCache and every sprite showing it share one object.
// Each renderer that draws it keeps its own upload here, made on first draw and released with
// the texture, or with the renderer if that goes first.
class Texture {
  public:
    // Decodes a picture file (SDL_image); nullptr when it cannot be read.
    static std::shared_ptr<Texture> fromFile(const std::string& fullPath);
    // Decodes a picture held in memory (PNG, JPEG, ...), without a temporary file; nullptr when
    // the bytes are not a picture SDL_image reads.
    static std::shared_ptr<Texture> fromBytes(std::string_view bytes);
    // Takes ownership of the surface (converted to RGBA32 if needed); nullptr when null.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    // A PNG or JPEG file read as far as its size, decoded on the first use of its pixels, so
    // that a scene can set up pictures it does not show yet for the price of a header. Other
    // files are decoded at once. nullptr when it cannot be read; a file whose pixels then fail
    // to decode shows as clear texels of its size (and one log line).
    static std::shared_ptr<Texture> fromFileOnFirstUse(const std::string& fullPath);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A number no other texture of this run has, so that a renderer comparing frames does
    // not take a new picture at a freed one's address for the old one.
    std::uint64_t serial() const { return serial_; }

    // Size in pixels.
    int width() const;
    int height() const;

    // The pixels, RGBA32, top-left origin. Owned by the texture. Decodes a deferred file.
    SDL_Surface* surface() const;
    // Whether every texel is fully opaque, so that copying it untinted needs no blending.
    // Looked at once, on the first ask.
    bool opaque() const;
    // The longest run of rows whose texels are all fully opaque, [first, end); empty when no
    // row is. A picture with soft or rounded edges is mostly such rows.
    struct RowBand {
        int first = 0, end = 0;
    };
    RowBand opaqueRows() const;

    using CopyKind = TextureCopyKind;

    // For renderers: the upload made by the renderer whose liveness token is `owner`, or null.
    SDL_Texture* copyFor(const std::shared_ptr<void>& owner, const CopyKind& kind = {}) const;
    // For renderers: keeps an upload; it is destroyed with the texture while its owner lives.
    void keepCopy(const std::shared_ptr<void>& owner, SDL_Texture* copy,
                  const CopyKind& kind = {}) const;
    // For renderers: how many uploads the owner keeps here.
    int copyCount(const std::shared_ptr<void>& owner) const;

  private:
    explicit Texture(SDL_Surface* surface);
    Texture(std::string deferredPath, int width, int height);

    struct RendererCopy {
        std::weak_ptr<void> owner;
        SDL_Texture* texture = nullptr;
        CopyKind kind;
    };

    mutable SDL_Surface* surface_ = nullptr;
    mutable std::string deferredPath_;  // the file still to decode, when not yet decoded
    int width_ = 0, height_ = 0;
    mutable std::vector<RendererCopy> copies_;
    mutable std::optional<RowBand> opaqueRows_;
    std::uint64_t serial_;
};

}  // namespace engine
