#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRenderer.h"

namespace engine {

class Renderer;
struct AffineTransform;

// A text and its style, drawn to a texture only when one of them changed since the last time
// it was asked for. Shared by the nodes that show text.
class TextImage {
  public:
    TextImage(std::string text, TextStyle style);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return style_; }
    TextStyle& editStyle();

    // The rendered texture (never null once fonts exist); renders when stale.
    const std::shared_ptr<Texture>& texture();
    // The box the text takes: the dimensions when given, else the texture's size.
    Size size();
    // How many times the text was drawn to a texture (tests check it is not redone needlessly).
    int renderCount() const { return renders_; }

    // Draws the texture inside the box (0, 0, box) aligned as the style says.
    void draw(Renderer& renderer, const AffineTransform& world, Size box, Color4B tint);

  private:
    std::string text_;
    TextStyle style_;
    std::shared_ptr<Texture> texture_;
    bool stale_ = true;
    int renders_ = 0;
};

}  // namespace engine
