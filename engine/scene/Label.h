#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextImage.h"

namespace engine {

// TrueType text (anchor 0.5, 0.5). Content size is the text's size, or the box when dimensions
// are given (then lines wrap within the width). The text is drawn again only when the text or
// its style changes, and not before it is needed.
class Label : public Node {
  public:
    static std::unique_ptr<Label> createWithTTF(const std::string& text,
                                                const std::string& fontFile, float fontSize,
                                                Size dimensions = {0, 0},
                                                HAlign hAlign = HAlign::Center,
                                                VAlign vAlign = VAlign::Center);
    Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
          HAlign hAlign, VAlign vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_.text(); }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return text_.style().color; }
    void enableOutline(Color4B color, float width);
    void disableOutline();
    // Drawn as a stronger outline of the fill colour.
    void setBold(bool bold);
    void setFontFile(const std::string& fontFile);
    void setFontSize(float size);
    float getFontSize() const { return text_.style().size; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return text_.style().dimensions; }
    void setAlignment(HAlign hAlign, VAlign vAlign);
    void setHorizontalAlignment(HAlign hAlign);
    void setVerticalAlignment(VAlign vAlign);
    const TextStyle& getStyle() const { return text_.style(); }
    // The rendered text (drawn now if the text or style changed since the last time).
    const std::shared_ptr<Texture>& getTexture() const { return text_.texture(); }

    Size getContentSize() const override;
    // Content size follows the text; setting it sets the box instead.
    void setContentSize(Size size) override { setDimensions(size); }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    mutable TextImage text_;
};

}  // namespace engine
