#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/files/Files.h"
#include "engine/render/TextLines.h"

namespace engine {

namespace {

constexpr const char* kGameFont = "Informal011-Blk-BT-Black.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

std::shared_ptr<Texture> transparentPixel() {
    return Texture::fromSurface(
        SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
}

// Straight-alpha "over" of an RGBA32 layer onto an RGBA32 target, the layer's alpha scaled by
// `opacity` (0..255). SDL's own blit would darken the soft edges of glyphs on transparency.
void composite(SDL_Surface* target, SDL_Surface* layer, int left, int top, std::uint8_t opacity) {
    for (int y = 0; y < layer->h; ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= target->h) continue;
        const auto* src = static_cast<const std::uint8_t*>(layer->pixels) + y * layer->pitch;
        auto* dst = static_cast<std::uint8_t*>(target->pixels) + ty * target->pitch;
        for (int x = 0; x < layer->w; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= target->w) continue;
            const std::uint8_t* s = src + x * 4;
            std::uint8_t* d = dst + tx * 4;
            float sa = s[3] * opacity / (255.0f * 255.0f);
            if (sa <= 0) continue;
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                float value = (s[c] * sa + d[c] * da * (1 - sa)) / oa;
                d[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
}

// One line drawn with the font's current outline, as RGBA32; null for an empty line.
SDL_Surface* renderLine(TTF_Font* font, const std::string& line, Color4B color) {
    if (line.empty()) return nullptr;
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (glyphs == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    return rgba;
}

// Where content of `content` pixels starts inside a box of `box` pixels.
int startIn(int box, int content, HAlign align) {
    if (align == HAlign::Center) return (box - content) / 2;
    return align == HAlign::Right ? box - content : 0;
}

int startIn(int box, int content, VAlign align) {
    if (align == VAlign::Center) return (box - content) / 2;
    return align == VAlign::Bottom ? box - content : 0;
}

}  // namespace

TextRenderer::TextRenderer(const Files& files) : files_(files) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: %s", TTF_GetError());
}

TextRenderer::~TextRenderer() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextRenderer::openFirstAvailable(const std::string& fontFile, int pointSize) {
    std::vector<std::string> candidates;
    if (!fontFile.empty()) candidates.push_back(files_.fullPathFor(fontFile));
    candidates.push_back(files_.fullPathFor(kGameFont));
    candidates.push_back(kSystemFont);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].empty()) continue;
        if (TTF_Font* font = TTF_OpenFont(candidates[i].c_str(), pointSize)) {
            if (i > 0 && reportedFonts_.insert(fontFile).second) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: no font '%s', using '%s'",
                            fontFile.c_str(), candidates[i].c_str());
            }
            return font;
        }
    }
    if (reportedFonts_.insert(fontFile).second) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "text: no font '%s' and no fallback",
                     fontFile.c_str());
    }
    return nullptr;
}

TTF_Font* TextRenderer::fontFor(const std::string& fontFile, int pointSize) {
    auto key = std::make_pair(fontFile, pointSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* font = openFirstAvailable(fontFile, pointSize);
    fonts_.emplace(key, font);
    return font;
}

std::shared_ptr<Texture> TextRenderer::render(const TextStyle& style, const std::string& utf8) {
    if (utf8.empty() || !ttfReady_) return transparentPixel();
    int pointSize = std::max(1, static_cast<int>(std::lround(style.size)));
    TTF_Font* font = fontFor(style.fontFile, pointSize);
    if (font == nullptr) return transparentPixel();

    int boldStroke = style.bold ? std::max(1, static_cast<int>(std::lround(style.size / 24))) : 0;
    int outline = style.outlineColor.a > 0 && style.outlineWidth > 0
                      ? static_cast<int>(std::lround(style.outlineWidth))
                      : 0;
    // Every stroke grows the glyphs outwards; keep room for the widest on every side.
    int pad = outline > 0 ? outline + boldStroke : boldStroke;

    TTF_SetFontOutline(font, 0);
    int boxWidth = static_cast<int>(std::ceil(style.dimensions.width));
    int boxHeight = static_cast<int>(std::ceil(style.dimensions.height));
    auto measure = [font](const std::string& text) {
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    };
    int wrapWidth = boxWidth > 0 ? std::max(1, boxWidth - 2 * pad) : 0;
    std::vector<std::string> lines = breakIntoLines(utf8, wrapWidth, measure);

    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines) {
        widths.push_back(measure(line));
        widest = std::max(widest, widths.back());
    }
    int lineSkip = TTF_FontLineSkip(font);
    int blockHeight = lineSkip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    int contentWidth = widest + 2 * pad;
    int contentHeight = blockHeight + 2 * pad;
    int width = std::max(1, boxWidth > 0 ? boxWidth : contentWidth);
    int height = std::max(1, boxHeight > 0 ? boxHeight : contentHeight);

    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (target == nullptr) return transparentPixel();
    SDL_FillRect(target, nullptr, 0);

    int blockTop = startIn(height, contentHeight, style.vAlign) + pad;
    struct Layer {
        int stroke;
        Color4B color;
    };
    std::vector<Layer> layers;
    if (outline > 0) layers.push_back({outline + boldStroke, style.outlineColor});
    if (boldStroke > 0) layers.push_back({boldStroke, style.color});
    layers.push_back({0, style.color});

    // Layer by layer over all lines, so that one line's outline never covers another's fill.
    for (const Layer& layer : layers) {
        TTF_SetFontOutline(font, layer.stroke);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* drawn = renderLine(font, lines[i], layer.color);
            if (drawn == nullptr) continue;
            int left = startIn(width, widths[i] + 2 * pad, style.hAlign) + pad;
            int top = blockTop + lineSkip * static_cast<int>(i);
            composite(target, drawn, left - layer.stroke, top - layer.stroke, layer.color.a);
            SDL_FreeSurface(drawn);
        }
    }
    TTF_SetFontOutline(font, 0);
    return Texture::fromSurface(target);
}

}  // namespace engine
