#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Files;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Sizes are design units; the rendered texture has one pixel per unit.
struct TextStyle {
    std::string fontFile;
    float size = 24;
    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    // 0 = fit the text; a width wraps lines within it; a height fixes the box's height.
    Size dimensions{0, 0};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    // Thickens the glyphs with a fill-coloured stroke (works with fonts that have no bold face).
    bool bold = false;
};

// Draws UTF-8 text to textures with SDL_ttf. Needs no window. `files` must outlive it.
class TextRenderer {
  public:
    explicit TextRenderer(const Files& files);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Never null: empty text, or no usable font at all, gives a 1x1 transparent texture.
    // An unknown font falls back to the game font, then to the system's Comic Neue Bold.
    // Characters the font lacks are drawn glyph by glyph from the system's fallback fonts
    // (symbols and other scripts, colour emoji, CJK); only what none of them has shows a box.
    std::shared_ptr<Texture> render(const TextStyle& style, const std::string& utf8);

    // The font file that draws `character` in this style ("" when no font is usable).
    std::string fontFileFor(const TextStyle& style, char32_t character);

  private:
    struct ChainFont;
    struct Run;

    TTF_Font* fontFor(const std::string& fontFile, int pointSize);
    TTF_Font* openFirstAvailable(const std::string& fontFile, int pointSize);
    TTF_Font* fallbackFor(const std::string& path, int pointSize);
    // The style's own font first, then, when `text` needs them, the fallbacks present here.
    std::vector<ChainFont> chainFor(const TextStyle& style, int pointSize,
                                    const std::u32string& text);
    static int chooseFrom(const std::vector<ChainFont>& chain, char32_t character);
    std::vector<Run> runsOf(const std::vector<ChainFont>& chain, const std::string& line);

    const Files& files_;
    bool ttfReady_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fallbacks_;
    std::map<std::pair<std::string, int>, std::string> primaryPaths_;
    std::unordered_set<std::string> reportedFonts_;
};

}  // namespace engine
