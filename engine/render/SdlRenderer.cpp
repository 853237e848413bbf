#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

SDL_Color toSdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// The software renderer's own format: SDL 2.26 has fast blitters into it for modulated, scaled
// and blended copies, and none into RGBA32.
constexpr Uint32 kSoftwareFormat = SDL_PIXELFORMAT_ARGB8888;

// One RGBA texel faded by `fade` and blended over an ARGB8888 pixel, by the arithmetic of
// SDL's own modulating blitter, so that the picture is the one SDL draws.
Uint32 fadedOver(unsigned r, unsigned g, unsigned b, unsigned a, unsigned fade, Uint32 under) {
    // Each division truncates. Texel alpha 200 at fade 128 gives 25600 / 255 = 100, a red of 255
    // becomes 100, and 155 parts of the pixel below are kept.
    a = a * fade / 255;
    if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
    const unsigned keep = 255 - a;
    const unsigned underA = under >> 24, underR = (under >> 16) & 0xFF,
                   underG = (under >> 8) & 0xFF, underB = under & 0xFF;
    // No channel can carry into its neighbour: a faded colour is at most a, and the kept part at
    // most 255 - a, so each sum stays within 255.
    return (a + keep * underA / 255) << 24 | (r + keep * underR / 255) << 16 |
           (g + keep * underG / 255) << 8 | (b + keep * underB / 255);
}

// Mirrors a 32-bit surface in place.
void mirror(SDL_Surface* surface, int flip) {
    // Works on whole 32-bit pixels, so the channel order does not matter. With both flags set the
    // two passes follow each other and amount to a half turn.
    if (flip == SDL_FLIP_NONE) return;
    SDL_LockSurface(surface);
    // Rows are found by pitch, which counts bytes and may be larger than four times the width.
    auto row = [surface](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    };
    if (flip & SDL_FLIP_HORIZONTAL) {
        for (int y = 0; y < surface->h; ++y) std::reverse(row(y), row(y) + surface->w);
    }
    if (flip & SDL_FLIP_VERTICAL) {
        // Stops at half the height, or the rows would be swapped back again; with an odd height
        // the middle row stays put.
        for (int y = 0; y < surface->h / 2; ++y)
            std::swap_ranges(row(y), row(y) + surface->w, row(surface->h - 1 - y));
    }
    SDL_UnlockSurface(surface);
}

// Surface pixels into a FrameImage; the surface must be RGBA32.
FrameImage imageOfRgba(SDL_Surface* surface) {
    // The image has no padding between rows while a surface may have some, hence a copy by pixel
    // instead of one block. RGBA32 names a byte order, so p[0] is red on any platform.
    FrameImage image{surface->w, surface->h, {}};
    image.pixels.resize(static_cast<std::size_t>(surface->w) * surface->h);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            image.pixels[static_cast<std::size_t>(y) * surface->w + x] = {p[0], p[1], p[2], p[3]};
        }
    }
    SDL_UnlockSurface(surface);
    return image;
}

// Surface pixels of any format into a FrameImage.
FrameImage imageOf(SDL_Surface* surface) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return imageOfRgba(surface);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return FrameImage{surface->w, surface->h, {}};
    FrameImage image = imageOfRgba(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Uploads in the target's format, so that every copy takes SDL's blitter for that pair of
// formats instead of a generic one.
SDL_Texture* uploadAsTarget(SDL_Renderer* renderer, SDL_Surface* pixels) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, kSoftwareFormat, 0);
    // Without memory for the conversion the picture is still uploaded, only from its own format.
    if (converted == nullptr) return SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_Texture* upload = SDL_CreateTextureFromSurface(renderer, converted);
    SDL_FreeSurface(converted);
    return upload;
}

// SDL 2.26's software triangles sample only the first texel along a side that is exactly two
// texels long; doubling such a side (nearest) draws the same picture correctly.
SDL_Texture* softwareUpload(SDL_Renderer* renderer, SDL_Surface* pixels) {
    // Texture coordinates are fractions of the whole picture, so doubling a side changes none of
    // them: a 2 by 5 picture is uploaded as 4 by 5 and drawn with the same corners. The upload
    // then differs in size from the surface, which preparedCopy and drawFaded check for.
    if (pixels->w != 2 && pixels->h != 2) return uploadAsTarget(renderer, pixels);
    int w = pixels->w == 2 ? 4 : pixels->w;
    int h = pixels->h == 2 ? 4 : pixels->h;
    SDL_Surface* doubled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kSoftwareFormat);
    if (doubled == nullptr) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    // The surface belongs to the caller, so its blend mode is only borrowed and put back after the
    // copy.
    SDL_GetSurfaceBlendMode(pixels, &mode);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // copy the texels, alpha included
    SDL_BlitScaled(pixels, nullptr, doubled, nullptr);
    SDL_SetSurfaceBlendMode(pixels, mode);
    SDL_Texture* upload = uploadAsTarget(renderer, doubled);
    SDL_FreeSurface(doubled);
    return upload;
}

// Most of a frame is upright, unrotated pictures and rectangles. SDL's software triangles are
// far slower than its blits, so a quad of six vertices that is an axis-aligned rectangle with
// one colour goes through a copy (or a fill) instead. False: not such a quad, draw triangles.
// prepared(source, destination, flip) may hand a copy of the source already flipped and scaled
// to the destination's size, to be copied one texel to a pixel.
// faded(source, destination, flip, colour) may draw a copy faded by its alpha itself.
// opaque: the picture has no texel that is not fully opaque, so that an untinted copy of it
// replaces what is under it and needs no blending.
// banded(source, destination) may copy an untinted, unflipped picture itself, its opaque rows
// without blending.
template <typename Prepared, typename Faded, typename Banded>
bool drawAxisAlignedQuad(SDL_Renderer* renderer, SDL_Texture* texture, bool opaque,
                         const std::vector<SDL_Vertex>& v, Prepared&& prepared, Faded&& faded,
                         Banded&& banded) {
    if (v.size() != 6) return false;
    const SDL_Color colour = v[0].color;
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    float minU = v[0].tex_coord.x, maxU = minU, minV = v[0].tex_coord.y, maxV = minV;
    for (const SDL_Vertex& p : v) {
        if (p.color.r != colour.r || p.color.g != colour.g || p.color.b != colour.b ||
            p.color.a != colour.a)
            return false;
        minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
        minU = std::min(minU, p.tex_coord.x), maxU = std::max(maxU, p.tex_coord.x);
        minV = std::min(minV, p.tex_coord.y), maxV = std::max(maxV, p.tex_coord.y);
    }
    if (maxX <= minX || maxY <= minY) return false;
    // Every corner must carry the texture corner that matches it, perhaps mirrored.
    int flip = SDL_FLIP_NONE;
    bool decided = false;
    int corners[2] = {0, 0};  // per triangle, one bit per rectangle corner
    for (std::size_t i = 0; i < v.size(); ++i) {
        const SDL_Vertex& p = v[i];
        const bool left = p.position.x == minX, right = p.position.x == maxX;
        const bool top = p.position.y == minY, bottom = p.position.y == maxY;
        if ((!left && !right) || (!top && !bottom)) return false;
        corners[i / 3] |= 1 << (int(right) * 2 + int(bottom));
        if (texture == nullptr) continue;
        const bool uLow = p.tex_coord.x == minU, uHigh = p.tex_coord.x == maxU;
        const bool vLow = p.tex_coord.y == minV, vHigh = p.tex_coord.y == maxV;
        if ((!uLow && !uHigh) || (!vLow && !vHigh)) return false;
        const int here =
            (left == uLow ? 0 : SDL_FLIP_HORIZONTAL) | (top == vLow ? 0 : SDL_FLIP_VERTICAL);
        if (decided && here != flip) return false;
        flip = here;
        decided = true;
    }
    // Two triangles of three corners each, split along one diagonal, fill the rectangle.
    const int missing0 = corners[0] ^ 0xF, missing1 = corners[1] ^ 0xF;
    const bool threeCorners =
        std::popcount(unsigned(corners[0])) == 3 && std::popcount(unsigned(corners[1])) == 3;
    const int split = missing0 | missing1;  // the two corners the diagonal leaves out
    if (!threeCorners || (split != 0b1001 && split != 0b0110)) return false;

    const SDL_FRect destination{minX, minY, maxX - minX, maxY - minY};
    if (texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(renderer, &destination);
        return true;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const SDL_Rect source{static_cast<int>(std::lround(minU * w)),
                          static_cast<int>(std::lround(minV * h)),
                          static_cast<int>(std::lround((maxU - minU) * w)),
                          static_cast<int>(std::lround((maxV - minV) * h))};
    if (source.w <= 0 || source.h <= 0) return false;
    if (faded(source, destination, flip, colour)) return true;
    // Blending an opaque texel gives that texel, at several times the cost of copying it. The
    // mode goes with each queued copy, so it is set back for the draws after.
    const bool copyOnly =
        opaque && colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
    if (SDL_Texture* ready = prepared(source, destination, flip)) {
        int readyW = 0, readyH = 0;
        SDL_QueryTexture(ready, nullptr, nullptr, &readyW, &readyH);
        const SDL_FRect at{destination.x, destination.y, float(readyW), float(readyH)};
        SDL_SetTextureColorMod(ready, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(ready, colour.a);
        if (copyOnly) SDL_SetTextureBlendMode(ready, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer, ready, nullptr, &at);
        if (copyOnly) SDL_SetTextureBlendMode(ready, SDL_BLENDMODE_BLEND);
        return true;
    }
    const bool untinted = colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
    if (untinted && !copyOnly && flip == SDL_FLIP_NONE && banded(source, destination)) return true;
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    if (copyOnly) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // The plain copy goes straight to the blitter; the software renderer's CopyEx path goes
    // through a temporary surface first.
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, &source, &destination);
    } else {
        SDL_RenderCopyExF(renderer, texture, &source, &destination, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (copyOnly) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return true;
}

}  // namespace

// Tries a hardware renderer first and falls back to software, in which case software_ is set
// although there is no target surface.
std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (window == nullptr) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

// The surface is created first because the software renderer draws straight into it. It is freed
// here if that fails; afterwards the SdlRenderer owns it.
std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, kSoftwareFormat);
    if (target == nullptr) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (renderer == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "offscreen renderer: %s", SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, target));
    // Until the caller sets another viewport, one design unit is one pixel.
    result->setViewport({0, 0, float(widthPx), float(heightPx)}, {float(widthPx), float(heightPx)});
    return result;
}

// Only the token's identity counts, not the char it holds. software_ comes from SDL's own flags,
// so it covers offscreen renderers and windows that fell back to software alike.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target), liveness_(std::make_shared<char>()) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    // Textures must see that their uploads went with the renderer before SDL frees them.
    liveness_.reset();
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    if (target_ != nullptr) SDL_FreeSurface(target_);
}

// An empty area or frame, such as that of a minimised window, is ignored and the earlier mapping
// stays. toPixels divides by the visible size, so it must not become zero.
void SdlRenderer::setViewport(Rect visibleDesignArea, Size framePixels) {
    if (visibleDesignArea.width <= 0 || visibleDesignArea.height <= 0 || framePixels.width <= 0 ||
        framePixels.height <= 0) {
        return;
    }
    visible_ = visibleDesignArea;
    pixels_ = framePixels;
}

// Design y grows upwards and pixel y downwards. With a visible area of 480 by 320 at the origin
// and a frame of 960 by 640, the point (120, 80) lands on (240, 480).
Vec2 SdlRenderer::toPixels(Vec2 design) const {
    return {(design.x - visible_.x) * pixels_.width / visible_.width,
            pixels_.height - (design.y - visible_.y) * pixels_.height / visible_.height};
}

// Rounds the edges, not the size, so rectangles that share an edge leave neither gap nor overlap.
// At one pixel per unit, x 10.4 and width 10.3 give edges 10 and 21, and a neighbour starting at
// 20.7 starts at 21 too.
SdlRenderer::PixelClip SdlRenderer::toPixelRect(Rect design) const {
    Vec2 topLeft = toPixels({design.minX(), design.maxY()});
    Vec2 bottomRight = toPixels({design.maxX(), design.minY()});
    int left = static_cast<int>(std::lround(topLeft.x));
    int top = static_cast<int>(std::lround(topLeft.y));
    int right = static_cast<int>(std::lround(bottomRight.x));
    int bottom = static_cast<int>(std::lround(bottomRight.y));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Clips left over from an unbalanced push are dropped, so they cannot cut the next frame.
void SdlRenderer::beginFrame(Color4B clear) {
    clips_.clear();
    applyClip();
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices) {
    // SDL treats a zero-sized clip as no clip at all, so an empty clip is ours to honour.
    if (!clips_.empty() && (clips_.back().w == 0 || clips_.back().h == 0)) return;
    std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) return;

    SDL_Texture* upload = nullptr;
    if (texture != nullptr) {
        upload = texture->copyFor(liveness_);
        if (upload == nullptr) {
            upload = software_ ? softwareUpload(renderer_, texture->surface())
                               : SDL_CreateTextureFromSurface(renderer_, texture->surface());
            if (upload == nullptr) return;
            SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
            texture->keepCopy(liveness_, upload);
        }
    }

    scratch_.clear();
    scratch_.reserve(count);
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixels(v.position);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        scratch_.push_back(SDL_Vertex{{p.x, p.y}, toSdl(v.color), {v.uv.x, v.uv.y}});
    }
    // Nothing of it shows: SDL would still set up the copy (and a scaled one costs), so skip.
    if (outsideFrame(minX, minY, maxX, maxY)) return;
    auto prepared = [&](const SDL_Rect& source, const SDL_FRect& destination, int flip) {
        return preparedCopy(texture, upload, source, destination, flip);
    };
    auto faded = [&](const SDL_Rect& source, const SDL_FRect& destination, int flip,
                     SDL_Color colour) {
        return drawFaded(texture, upload, source, destination, flip, colour);
    };
    auto banded = [&](const SDL_Rect& source, const SDL_FRect& destination) {
        return copyInBands(texture, upload, source, destination);
    };
    const bool opaque = texture != nullptr && texture->opaque();
    if (drawAxisAlignedQuad(renderer_, upload, opaque, scratch_, prepared, faded, banded)) return;
    SDL_RenderGeometry(renderer_, upload, scratch_.data(), static_cast<int>(count), nullptr, 0);
}

// The result stays with the picture and must not be destroyed by the caller. Null is no error:
// drawAxisAlignedQuad then copies the upload itself.
SDL_Texture* SdlRenderer::preparedCopy(const Texture* picture, SDL_Texture* upload,
                                       const SDL_Rect& source, const SDL_FRect& destination,
                                       int flip) {
    if (!software_ || picture == nullptr) return nullptr;
    // The software renderer draws at whole pixels, dropping the fraction as here.
    const int width = static_cast<int>(destination.w), height = static_cast<int>(destination.h);
    const bool scaled = width != source.w || height != source.h;
    if ((!scaled && flip == SDL_FLIP_NONE) || width <= 0 || height <= 0) return nullptr;
    // Cut by the frame or a clip, SDL steps through the picture from where the cut falls;
    // such copies keep SDL's own path.
    if (!insideFrame(destination.x, destination.y, destination.x + width, destination.y + height))
        return nullptr;
    // The key leaves out position and colour, so a picture that moves or changes tint goes on
    // using the same copy.
    const Texture::CopyKind kind{source.x, source.y, source.w, source.h, width, height, flip};
    if (SDL_Texture* ready = picture->copyFor(liveness_, kind)) return ready;
    // The lookup comes first, so at the limit the copies already made stay in use and only new
    // sizes are turned away.
    if (picture->copyCount(liveness_) > kPreparedCopiesPerPicture) return nullptr;

    SDL_Surface* pixels = picture->surface();
    int uploadW = 0, uploadH = 0;
    SDL_QueryTexture(upload, nullptr, nullptr, &uploadW, &uploadH);
    // The source is measured on the upload but cut from the surface, so both need the same size. A
    // picture two texels wide has an upload of four, and a source that wide would run past the
    // surface.
    if (uploadW != pixels->w || uploadH != pixels->h) return nullptr;  // a doubled upload

    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, kSoftwareFormat);
    // Without scaling both names stand for one surface, which is why it is freed only once below.
    SDL_Surface* sized =
        scaled ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kSoftwareFormat) : part;
    SDL_Texture* ready = nullptr;
    if (part != nullptr && sized != nullptr) {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(pixels, &mode);
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // copy the texels, alpha included
        SDL_Rect from = source;
        SDL_BlitSurface(pixels, &from, part, nullptr);
        SDL_SetSurfaceBlendMode(pixels, mode);
        if (scaled) {
            // A new surface with alpha blends by default, which would mix the texels with the
            // empty destination instead of copying them.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(part, nullptr, sized, nullptr);
        }
        mirror(sized, flip);
        ready = SDL_CreateTextureFromSurface(renderer_, sized);
    }
    if (sized != part) SDL_FreeSurface(sized);
    SDL_FreeSurface(part);
    if (ready == nullptr) return nullptr;
    SDL_SetTextureBlendMode(ready, SDL_BLENDMODE_BLEND);
    picture->keepCopy(liveness_, ready, kind);
    return ready;
}

// Writes into the target surface directly, so it is limited to offscreen frames and to white tints
// below full alpha. All checks come before the first pixel is written; after a false SDL can draw
// the whole copy.
bool SdlRenderer::drawFaded(const Texture* picture, SDL_Texture* upload, const SDL_Rect& source,
                            const SDL_FRect& destination, int flip, SDL_Color colour) {
    if (target_ == nullptr || picture == nullptr || colour.a == 255 || colour.r != 255 ||
        colour.g != 255 || colour.b != 255)
        return false;
    const int width = static_cast<int>(destination.w), height = static_cast<int>(destination.h);
    const int left = static_cast<int>(destination.x), top = static_cast<int>(destination.y);
    // The sign is tested before the cast, because -0.5 is cut to 0 and would pass as inside the
    // frame.
    if (width != source.w || height != source.h || destination.x < 0 || destination.y < 0 ||
        !insideFrame(float(left), float(top), float(left + width), float(top + height)))
        return false;
    SDL_Surface* pixels = picture->surface();
    int uploadW = 0, uploadH = 0;
    SDL_QueryTexture(upload, nullptr, nullptr, &uploadW, &uploadH);
    // The loop reads bytes as red, green, blue, alpha and writes whole ARGB words, so both formats
    // must be exactly these.
    if (uploadW != pixels->w || uploadH != pixels->h ||
        pixels->format->format != SDL_PIXELFORMAT_RGBA32 ||
        target_->format->format != kSoftwareFormat)
        return false;

    // What SDL queued so far lies under this copy.
    SDL_RenderFlush(renderer_);
    SDL_LockSurface(target_);
    const unsigned fade = colour.a;
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    for (int y = 0; y < height; ++y) {
        // Mirroring reads the source backwards: with height 4 and a vertical flip, the first row
        // drawn comes from source.y + 3.
        const int fromY = source.y + (flipY ? height - 1 - y : y);
        const auto* from = static_cast<const Uint8*>(pixels->pixels) + fromY * pixels->pitch;
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) +
                                             (top + y) * target_->pitch) +
                   left;
        for (int x = 0; x < width; ++x) {
            const Uint8* p = from + 4 * (source.x + (flipX ? width - 1 - x : x));
            // Matches the truncating division in fadedOver: at fade 128, alpha 1 gives 128 and is
            // skipped, while alpha 2 gives 256 and still counts as 1.
            if (p[3] * fade < 255) continue;  // faded to nothing: the pixel stays as it is
            to[x] = fadedOver(p[0], p[1], p[2], p[3], fade, to[x]);
        }
    }
    SDL_UnlockSurface(target_);
    return true;
}

bool SdlRenderer::copyInBands(const Texture* picture, SDL_Texture* upload, const SDL_Rect& source,
                              const SDL_FRect& destination) {
    if (picture == nullptr || destination.w != float(source.w) ||
        destination.h != float(source.h) || destination.x < 0 || destination.y < 0 ||
        !insideFrame(destination.x, destination.y, destination.x + destination.w,
                     destination.y + destination.h))
        return false;
    int uploadW = 0, uploadH = 0;
    SDL_QueryTexture(upload, nullptr, nullptr, &uploadW, &uploadH);
    if (uploadW != picture->width() || uploadH != picture->height()) return false;  // doubled
    // The picture's opaque rows that this copy shows; worth it only for a good part of it.
    const Texture::RowBand rows = picture->opaqueRows();
    const int first = std::max(rows.first, source.y);
    const int end = std::min(rows.end, source.y + source.h);
    if (end - first < std::max(8, source.h / 2)) return false;

    // Three copies one texel to a pixel, whose rows land where the whole copy's would.
    auto copyRows = [&](int from, int to, SDL_BlendMode mode) {
        if (to <= from) return;
        const SDL_Rect part{source.x, from, source.w, to - from};
        const SDL_FRect at{destination.x, destination.y + float(from - source.y), destination.w,
                           float(to - from)};
        SDL_SetTextureBlendMode(upload, mode);
        SDL_RenderCopyF(renderer_, upload, &part, &at);
    };
    copyRows(source.y, first, SDL_BLENDMODE_BLEND);
    copyRows(first, end, SDL_BLENDMODE_NONE);
    copyRows(end, source.y + source.h, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
    return true;
}

// A clip may reach beyond the frame, so the two are intersected first. Touching an edge still
// counts as inside.
bool SdlRenderer::insideFrame(float minX, float minY, float maxX, float maxY) const {
    float left = 0, top = 0, right = pixels_.width, bottom = pixels_.height;
    if (!clips_.empty()) {
        const PixelClip& clip = clips_.back();
        left = std::max(left, float(clip.x)), top = std::max(top, float(clip.y));
        right = std::min(right, float(clip.x + clip.w));
        bottom = std::min(bottom, float(clip.y + clip.h));
    }
    return minX >= left && minY >= top && maxX <= right && maxY <= bottom;
}

// Not the opposite of insideFrame: in a frame 100 wide, a box from 90 to 110 is neither inside nor
// outside and is left to SDL to cut.
bool SdlRenderer::outsideFrame(float minX, float minY, float maxX, float maxY) const {
    float left = 0, top = 0, right = pixels_.width, bottom = pixels_.height;
    if (!clips_.empty()) {
        const PixelClip& clip = clips_.back();
        left = std::max(left, float(clip.x)), top = std::max(top, float(clip.y));
        right = std::min(right, float(clip.x + clip.w));
        bottom = std::min(bottom, float(clip.y + clip.h));
    }
    // A box without area covers no pixel either.
    return maxX <= left || minX >= right || maxY <= top || minY >= bottom || maxX <= minX ||
           maxY <= minY;
}

// Each entry is stored already cut by the one below, so the top alone is the clip in force. Inside
// 0 to 100, a push of 80 to 150 gives x 80 and width 20; one of 120 to 150 gives width 0, and is
// still pushed so that its pop matches.
void SdlRenderer::pushClip(Rect designRect) {
    PixelClip clip = toPixelRect(designRect);
    if (!clips_.empty()) {
        const PixelClip& outer = clips_.back();
        int left = std::max(clip.x, outer.x);
        int top = std::max(clip.y, outer.y);
        int right = std::min(clip.x + clip.w, outer.x + outer.w);
        int bottom = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    // For an empty clip SDL's clipping is switched off, and drawTriangles refuses the draws
    // itself.
    if (clips_.empty() || clips_.back().w == 0 || clips_.back().h == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect rect{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::endFrame() {
    if (target_ != nullptr) {
        // An offscreen frame has nothing to present, but queued draws must reach the surface
        // before it is read.
        SDL_RenderFlush(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
}

std::optional<FrameImage> SdlRenderer::readPixels() const {
    if (target_ != nullptr) {
        SDL_RenderFlush(renderer_);
        return imageOf(target_);
    }
    int w = 0;
    int h = 0;
    // Asks SDL for the real output size, since the buffer must fit what is read back and not what
    // setViewport was told.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) return std::nullopt;
    std::optional<FrameImage> image;
    // Reading as RGBA32 lets imageOf skip a second conversion. If it fails, image stays empty and
    // the surface is freed all the same.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels,
                             copy->pitch) == 0) {
        image = imageOf(copy);
    }
    SDL_FreeSurface(copy);
    return image;
}

bool SdlRenderer::saveFrame(const std::string& pngPath) {
    if (target_ != nullptr) {
        SDL_RenderFlush(renderer_);
        return IMG_SavePNG(target_, pngPath.c_str()) == 0;
    }
    auto image = readPixels();
    if (!image) return false;
    // The surface borrows the image's memory, so image has to live until the PNG is written;
    // freeing the surface releases only the wrapper.
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) return false;
    bool saved = IMG_SavePNG(copy, pngPath.c_str()) == 0;
    SDL_FreeSurface(copy);
    return saved;
}

}  // namespace engine
