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

// Surface pixels into a FrameImage; the surface must be RGBA32.
FrameImage imageOf(SDL_Surface* surface) {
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

// SDL 2.26's software triangles sample only the first texel along a side that is exactly two
// texels long; doubling such a side (nearest) draws the same picture correctly.
SDL_Texture* softwareUpload(SDL_Renderer* renderer, SDL_Surface* pixels) {
    if (pixels->w != 2 && pixels->h != 2) return SDL_CreateTextureFromSurface(renderer, pixels);
    int w = pixels->w == 2 ? 4 : pixels->w;
    int h = pixels->h == 2 ? 4 : pixels->h;
    SDL_Surface* doubled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (doubled == nullptr) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(pixels, &mode);
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // copy the texels, alpha included
    SDL_BlitScaled(pixels, nullptr, doubled, nullptr);
    SDL_SetSurfaceBlendMode(pixels, mode);
    SDL_Texture* upload = SDL_CreateTextureFromSurface(renderer, doubled);
    SDL_FreeSurface(doubled);
    return upload;
}


// Most of a frame is upright, unrotated pictures and rectangles. SDL's software triangles are
// far slower than its blits, so a quad of six vertices that is an axis-aligned rectangle with
// one colour goes through a copy (or a fill) instead. False: not such a quad, draw triangles.
bool drawAxisAlignedQuad(SDL_Renderer* renderer, SDL_Texture* texture,
                         const std::vector<SDL_Vertex>& v) {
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
        const int here = (left == uLow ? 0 : SDL_FLIP_HORIZONTAL) | (top == vLow ? 0 : SDL_FLIP_VERTICAL);
        if (decided && here != flip) return false;
        flip = here;
        decided = true;
    }
    // Two triangles of three corners each, split along one diagonal, fill the rectangle.
    const int missing0 = corners[0] ^ 0xF, missing1 = corners[1] ^ 0xF;
    const bool threeCorners = std::popcount(unsigned(corners[0])) == 3 && std::popcount(unsigned(corners[1])) == 3;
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
    const SDL_Rect source{static_cast<int>(std::lround(minU * w)), static_cast<int>(std::lround(minV * h)),
                          static_cast<int>(std::lround((maxU - minU) * w)),
                          static_cast<int>(std::lround((maxV - minV) * h))};
    if (source.w <= 0 || source.h <= 0) return false;
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_RenderCopyExF(renderer, texture, &source, &destination, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

}  // namespace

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

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (target == nullptr) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (renderer == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "offscreen renderer: %s", SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, target));
    result->setViewport({0, 0, float(widthPx), float(heightPx)}, {float(widthPx), float(heightPx)});
    return result;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target), liveness_(std::make_shared<char>()) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    // Textures must see that their uploads went with the renderer before SDL frees them.
    liveness_.reset();
    SDL_DestroyRenderer(renderer_);
    if (target_ != nullptr) SDL_FreeSurface(target_);
}

void SdlRenderer::setViewport(Rect visibleDesignArea, Size framePixels) {
    if (visibleDesignArea.width <= 0 || visibleDesignArea.height <= 0 || framePixels.width <= 0 ||
        framePixels.height <= 0) {
        return;
    }
    visible_ = visibleDesignArea;
    pixels_ = framePixels;
}

Vec2 SdlRenderer::toPixels(Vec2 design) const {
    return {(design.x - visible_.x) * pixels_.width / visible_.width,
            pixels_.height - (design.y - visible_.y) * pixels_.height / visible_.height};
}

SdlRenderer::PixelClip SdlRenderer::toPixelRect(Rect design) const {
    Vec2 topLeft = toPixels({design.minX(), design.maxY()});
    Vec2 bottomRight = toPixels({design.maxX(), design.minY()});
    int left = static_cast<int>(std::lround(topLeft.x));
    int top = static_cast<int>(std::lround(topLeft.y));
    int right = static_cast<int>(std::lround(bottomRight.x));
    int bottom = static_cast<int>(std::lround(bottomRight.y));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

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
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixels(v.position);
        scratch_.push_back(SDL_Vertex{{p.x, p.y}, toSdl(v.color), {v.uv.x, v.uv.y}});
    }
    if (drawAxisAlignedQuad(renderer_, upload, scratch_)) return;
    SDL_RenderGeometry(renderer_, upload, scratch_.data(), static_cast<int>(count), nullptr, 0);
}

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
    if (clips_.empty() || clips_.back().w == 0 || clips_.back().h == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect rect{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::endFrame() {
    if (target_ != nullptr) {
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
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) return std::nullopt;
    std::optional<FrameImage> image;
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
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) return false;
    bool saved = IMG_SavePNG(copy, pngPath.c_str()) == 0;
    SDL_FreeSurface(copy);
    return saved;
}

}  // namespace engine
