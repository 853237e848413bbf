/*
 * Draws styled text into a texture with SDL_ttf. A render call builds a chain of fonts that covers
 * the text, wraps the text using widths measured through that chain, computes the block's size,
 * and then paints outline, bold stroke and fill over one another into a transparent surface.
 * Measuring and drawing share the same runs, so what was fitted is what gets painted. Opened fonts
 * are cached per file and size and shared between calls, so outline and direction set on a font
 * are put back after use.
 */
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
        // Rows and columns outside the target are skipped, since a fixed box can be smaller than
        // its text and the start can be negative.
        if (ty < 0 || ty >= target->h) continue;
        // Rows are stepped by pitch, because a surface row may be padded beyond w * 4 bytes.
        const auto* src = static_cast<const std::uint8_t*>(layer->pixels) + y * layer->pitch;
        auto* dst = static_cast<std::uint8_t*>(target->pixels) + ty * target->pitch;
        for (int x = 0; x < layer->w; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= target->w) continue;
            const std::uint8_t* s = src + x * 4;
            std::uint8_t* d = dst + tx * 4;
            float sa = s[3] * opacity / (255.0f * 255.0f);
            // Leaves the target as it is, and also avoids dividing by zero below when both alphas
            // are 0.
            if (sa <= 0) continue;
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                // The colour is weighted by alpha and divided by the result's alpha. A half-opaque
                // white edge over an empty pixel stays white at alpha 0.5 instead of turning grey.
                float value = (s[c] * sa + d[c] * da * (1 - sa)) / oa;
                d[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
}

// System fonts tried, in order, for characters the style's font lacks. Each is skipped when
// it is not installed (scripts/install-deps installs them all).
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    kEmojiFont,
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
};

// Pictographs, which the colour emoji font should draw before any black-and-white symbol font.
bool isEmoji(char32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) ||
           (cp >= 0x2B00 && cp <= 0x2BFF) || (cp >= 0x1F1E6 && cp <= 0x1F1FF);
}

// Takes ownership of the surface and frees it, whether or not the conversion works. Null passes
// through, so a failed render can go straight through toRgba and scaled. The conversion is needed
// because composite reads bytes in R, G, B, A order.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return rgba;
}

// A smooth resize for the emoji font, whose glyphs come in one large bitmap size only.
SDL_Surface* scaled(SDL_Surface* rgba, float scale) {
    // Owns its input like toRgba: the caller gets back the same surface, a new one with the old
    // one freed, or null.
    if (rgba == nullptr || scale == 1.0f) return rgba;
    int w = std::max(1, static_cast<int>(std::lround(rgba->w * scale)));
    int h = std::max(1, static_cast<int>(std::lround(rgba->h * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (out != nullptr && SDL_SoftStretchLinear(rgba, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(rgba);
    return out;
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

// Fonts must be closed before TTF_Quit. The caches can hold null for fonts that failed to open.
TextRenderer::~TextRenderer() {
    for (auto* fonts : {&fonts_, &fallbacks_}) {
        for (auto& [key, font] : *fonts) {
            if (font != nullptr) TTF_CloseFont(font);
        }
    }
    if (ttfReady_) TTF_Quit();
}

// Tries the style's font, then the game's, then the system's, and records the path that opened,
// which chainFor reads later.
TTF_Font* TextRenderer::openFirstAvailable(const std::string& fontFile, int pointSize) {
    std::vector<std::string> candidates;
    if (!fontFile.empty()) candidates.push_back(files_.fullPathFor(fontFile));
    candidates.push_back(files_.fullPathFor(kGameFont));
    candidates.push_back(kSystemFont);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].empty()) continue;
        if (TTF_Font* font = TTF_OpenFont(candidates[i].c_str(), pointSize)) {
            primaryPaths_[{fontFile, pointSize}] = candidates[i];
            // Index 0 is what was asked for; with an empty fontFile that is the game font, so no
            // warning is due. The set limits reports to one per font name, however many sizes are
            // requested.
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
    // A null result is cached too, so a missing font isn't searched for again on each draw.
    fonts_.emplace(key, font);
    return font;
}

// One font of the chain, borrowed from the caches and not to be closed here. Entry 0 is the
// style's own font at scale 1.
struct TextRenderer::ChainFont {
    TTF_Font* font;
    std::string path;
    // Bitmap fonts come in one size; their glyphs are resized to the style's line height.
    float scale;
};

// A measured run. Width, ascent and descent are in final pixels, already scaled, and descent is
// positive downwards; the glyphs themselves still need scaling when drawn.
struct TextRenderer::Run {
    TTF_Font* font;
    std::string text;
    bool rightToLeft;
    float scale;
    int width;
    int ascent;
    int descent;
};

TTF_Font* TextRenderer::fallbackFor(const std::string& path, int pointSize) {
    auto key = std::make_pair(path, pointSize);
    if (auto found = fallbacks_.find(key); found != fallbacks_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    // Remembers fonts that aren't installed as null, which chainFor skips.
    fallbacks_.emplace(key, font);
    return font;
}

// Empty when no primary font opens, so callers must check before using entry 0.
std::vector<TextRenderer::ChainFont> TextRenderer::chainFor(const TextStyle& style, int pointSize,
                                                            const std::u32string& text) {
    std::vector<ChainFont> chain;
    TTF_Font* primary = fontFor(style.fontFile, pointSize);
    if (primary == nullptr) return chain;
    // fontFor has to run first, since opening the font is what fills primaryPaths_; on a cache hit
    // the entry is there from the first opening.
    chain.push_back({primary, primaryPaths_[{style.fontFile, pointSize}], 1.0f});
    // Most texts need no other font: open the fallbacks only for one that does.
    const bool primaryHasAll = std::all_of(text.begin(), text.end(), [primary](char32_t c) {
        // Line ends have no picture to draw, so a font lacking them is no reason to open the
        // fallbacks.
        return c == U'\n' || c == U'\r' || TTF_GlyphIsProvided32(primary, c) != 0;
    });
    if (primaryHasAll) return chain;
    const int lineHeight = TTF_FontHeight(primary);
    for (const char* path : kFallbackFonts) {
        TTF_Font* font = fallbackFor(path, pointSize);
        if (font == nullptr || font == primary) continue;
        const int height = TTF_FontHeight(font);
        // A font far taller than the requested size ignored that size. At 24 points with a line
        // height of 32, a font reporting 128 gets scale 0.25.
        const bool bitmap = height > 2 * pointSize;
        chain.push_back({font, path, bitmap ? static_cast<float>(lineHeight) / height : 1.0f});
    }
    return chain;
}

// Returns an index into the chain, which must not be empty. The style's font comes first even for
// emoji; after it, pictographs try the emoji font ahead of its place in the list, and everything
// else goes in chain order.
int TextRenderer::chooseFrom(const std::vector<ChainFont>& chain, char32_t character) {
    const auto provides = [character](const ChainFont& entry) {
        return TTF_GlyphIsProvided32(entry.font, static_cast<Uint32>(character)) != 0;
    };
    if (provides(chain[0])) return 0;
    if (isEmoji(character)) {
        for (std::size_t i = 1; i < chain.size(); ++i) {
            if (chain[i].path == kEmojiFont && provides(chain[i])) return static_cast<int>(i);
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (provides(chain[i])) return static_cast<int>(i);
    }
    // Nobody has it: the style's own font draws its box.
    return 0;
}

namespace {

// Changes lasting state on a shared font, so callers switch back to left-to-right once they have
// measured or drawn.
void setDirection(TTF_Font* font, bool rightToLeft) {
    // Arabic letters join only when shaped as Arabic, right to left.
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, rightToLeft ? "Arab" : "Zzzz");
}

}  // namespace

std::vector<TextRenderer::Run> TextRenderer::runsOf(const std::vector<ChainFont>& chain,
                                                    const std::string& line) {
    std::vector<Run> runs;
    const auto choose = [&chain](char32_t c) { return chooseFrom(chain, c); };
    for (const TextRun& piece : splitIntoRuns(line, choose)) {
        const ChainFont& entry = chain[static_cast<std::size_t>(piece.font)];
        // An outline left on the font would be counted in its size. Runs are measured bare, and
        // render adds room for strokes through its padding.
        TTF_SetFontOutline(entry.font, 0);
        setDirection(entry.font, piece.rightToLeft);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(entry.font, piece.text.c_str(), &w, &h);
        setDirection(entry.font, false);
        // Rounding happens here, once, so wrapping, layout and drawing add up the same whole
        // pixels. TTF_FontDescent is negative below the baseline, hence the minus sign.
        runs.push_back({entry.font, piece.text, piece.rightToLeft, entry.scale,
                        static_cast<int>(std::lround(w * entry.scale)),
                        static_cast<int>(std::lround(TTF_FontAscent(entry.font) * entry.scale)),
                        static_cast<int>(std::lround(-TTF_FontDescent(entry.font) * entry.scale))});
    }
    return runs;
}

// Builds the same chain and makes the same choice as render, so the answer matches what would be
// drawn. Empty when no font can be opened.
std::string TextRenderer::fontFileFor(const TextStyle& style, char32_t character) {
    if (!ttfReady_) return {};
    int pointSize = std::max(1, static_cast<int>(std::lround(style.size)));
    std::vector<ChainFont> chain = chainFor(style, pointSize, std::u32string(1, character));
    if (chain.empty()) return {};
    return chain[static_cast<std::size_t>(chooseFrom(chain, character))].path;
}

std::shared_ptr<Texture> TextRenderer::render(const TextStyle& style, const std::string& utf8) {
    if (utf8.empty() || !ttfReady_) return transparentPixel();
    int pointSize = std::max(1, static_cast<int>(std::lround(style.size)));
    // The chain is built from the whole text before wrapping, so each line chooses from the same
    // fonts.
    std::vector<ChainFont> chain = chainFor(style, pointSize, decodeUtf8(utf8));
    if (chain.empty()) return transparentPixel();
    TTF_Font* font = chain[0].font;

    // A 48 pixel style gets a stroke of 2; small sizes such as 10 round to 0 and are raised to 1,
    // so bold stays visible.
    int boldStroke = style.bold ? std::max(1, static_cast<int>(std::lround(style.size / 24))) : 0;
    int outline = style.outlineColor.a > 0 && style.outlineWidth > 0
                      ? static_cast<int>(std::lround(style.outlineWidth))
                      : 0;
    // Every stroke grows the glyphs outwards; keep room for the widest on every side.
    int pad = outline > 0 ? outline + boldStroke : boldStroke;

    // A dimension of 0 or less leaves that side to be sized by the content.
    int boxWidth = static_cast<int>(std::ceil(style.dimensions.width));
    int boxHeight = static_cast<int>(std::ceil(style.dimensions.height));
    auto measure = [this, &chain](const std::string& text) {
        int w = 0;
        for (const Run& run : runsOf(chain, text)) w += run.width;
        return w;
    };
    // With a box of 200, an outline of 3 and a bold stroke of 1, the padding is 4 and lines may be
    // 192 wide. The minimum is 1 because 0 would tell breakIntoLines not to wrap.
    int wrapWidth = boxWidth > 0 ? std::max(1, boxWidth - 2 * pad) : 0;
    std::vector<std::string> lines = breakIntoLines(utf8, wrapWidth, measure);

    // Lines are laid out on the style's font; a taller fallback glyph widens the block.
    int ascent = TTF_FontAscent(font);
    int descent = TTF_FontHeight(font) - ascent;
    std::vector<std::vector<Run>> lineRuns;
    std::vector<int> widths;
    int widest = 0;
    // Runs are kept for all layers to reuse. Ascent and descent must reach their maximum over all
    // lines before the line spacing and baselines are derived from them.
    for (const auto& line : lines) {
        lineRuns.push_back(runsOf(chain, line));
        int w = 0;
        for (const Run& run : lineRuns.back()) {
            w += run.width;
            ascent = std::max(ascent, run.ascent);
            descent = std::max(descent, run.descent);
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    // Tall fallback glyphs push lines apart: a font skip of 36 with ascent 30 and descent 10
    // becomes 40, so lines don't overlap.
    int lineSkip = std::max(TTF_FontLineSkip(font), ascent + descent);
    // The last line adds its own height, not a full skip: three lines at skip 40 with ascent 30
    // and descent 10 take 2 * 40 + 40 = 120.
    int blockHeight = lineSkip * static_cast<int>(lines.size() - 1) + ascent + descent;
    int contentWidth = widest + 2 * pad;
    int contentHeight = blockHeight + 2 * pad;
    // A given box wins over the content, which is then cropped or aligned inside it. SDL needs at
    // least one pixel each way.
    int width = std::max(1, boxWidth > 0 ? boxWidth : contentWidth);
    int height = std::max(1, boxHeight > 0 ? boxHeight : contentHeight);

    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (target == nullptr) return transparentPixel();
    SDL_FillRect(target, nullptr, 0);

    // The content height includes the padding on both sides, so one pad is added to get from the
    // padded block's top to the first line's.
    int blockTop = startIn(height, contentHeight, style.vAlign) + pad;
    struct Layer {
        int stroke;
        Color4B color;
    };
    // Painted in order, widest stroke first and plain fill last. An outline of 3 with a bold
    // stroke of 1 gives strokes 4, 1 and 0.
    std::vector<Layer> layers;
    if (outline > 0) layers.push_back({outline + boldStroke, style.outlineColor});
    if (boldStroke > 0) layers.push_back({boldStroke, style.color});
    layers.push_back({0, style.color});

    // Layer by layer over all lines, so that one line's outline never covers another's fill.
    for (const Layer& layer : layers) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int x = startIn(width, widths[i] + 2 * pad, style.hAlign) + pad;
            // Runs of a line share this baseline, so fonts with different ascents line up on it
            // instead of at their tops.
            int baseline = blockTop + lineSkip * static_cast<int>(i) + ascent;
            for (const Run& run : lineRuns[i]) {
                // Colour emoji keep their own colours and get neither outline nor bold stroke.
                const bool picture = run.scale != 1.0f;
                if (!picture || layer.stroke == 0) {
                    // Set right before drawing, because several runs may use the same font with
                    // different directions.
                    TTF_SetFontOutline(run.font, picture ? 0 : layer.stroke);
                    setDirection(run.font, run.rightToLeft);
                    // Drawn fully opaque; composite applies the layer's alpha. Passing it here as
                    // well would apply it twice.
                    SDL_Color color{layer.color.r, layer.color.g, layer.color.b, 255};
                    SDL_Surface* drawn =
                        scaled(toRgba(TTF_RenderUTF8_Blended(run.font, run.text.c_str(), color)),
                               run.scale);
                    setDirection(run.font, false);
                    TTF_SetFontOutline(run.font, 0);
                    // A run that fails to render leaves a gap of its width, and the rest of the
                    // text is still drawn.
                    if (drawn != nullptr) {
                        const int stroke = picture ? 0 : layer.stroke;
                        // An outlined image is larger by the stroke on its left and top, so it is
                        // shifted back by that much to keep the stroke centred on the fill.
                        composite(target, drawn, x - stroke, baseline - run.ascent - stroke,
                                  layer.color.a);
                        SDL_FreeSurface(drawn);
                    }
                }
                // Advances for skipped pictures too, so the runs after them land in the same place
                // in each layer.
                x += run.width;
            }
        }
    }
    return Texture::fromSurface(target);
}

}  // namespace engine
