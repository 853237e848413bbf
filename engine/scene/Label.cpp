/*
 * Wraps a TextImage in a node. The text image holds both string and style, and size, texture and
 * drawing are taken from it. Each style setter copies the current style, changes its own fields
 * and hands the whole style back, so the other settings survive.
 */
#include "engine/scene/Label.h"

namespace engine {
namespace {

// Fields not passed in keep the TextStyle defaults: white fill, no outline, not bold.
TextStyle styleFor(const std::string& fontFile, float fontSize, Size dimensions, HAlign hAlign,
                   VAlign vAlign) {
    TextStyle style;
    style.fontFile = fontFile;
    style.size = fontSize;
    style.dimensions = dimensions;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    return style;
}

}  // namespace

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions, HAlign hAlign,
                                            VAlign vAlign) {
    return std::make_unique<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
             HAlign hAlign, VAlign vAlign)
    : text_(text, styleFor(fontFile, fontSize, dimensions, hAlign, vAlign)) {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(const std::string& text) { text_.setText(text); }

void Label::setTextColor(Color4B color) {
    TextStyle style = text_.style();
    style.color = color;
    text_.setStyle(style);
}

// Colour and width change together, in a single style update.
void Label::enableOutline(Color4B color, float width) {
    TextStyle style = text_.style();
    style.outlineColor = color;
    style.outlineWidth = width;
    text_.setStyle(style);
}

// Goes through the same path with a transparent colour and zero width; the earlier outline values
// are not kept.
void Label::disableOutline() { enableOutline({0, 0, 0, 0}, 0); }

void Label::setBold(bool bold) {
    TextStyle style = text_.style();
    style.bold = bold;
    text_.setStyle(style);
}

void Label::setFontFile(const std::string& fontFile) {
    TextStyle style = text_.style();
    style.fontFile = fontFile;
    text_.setStyle(style);
}

void Label::setFontSize(float size) {
    TextStyle style = text_.style();
    style.size = size;
    text_.setStyle(style);
}

void Label::setDimensions(Size dimensions) {
    TextStyle style = text_.style();
    style.dimensions = dimensions;
    text_.setStyle(style);
}

// Sets both axes at once; the single-axis setters below pass the current value of the other axis
// through here.
void Label::setAlignment(HAlign hAlign, VAlign vAlign) {
    TextStyle style = text_.style();
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    text_.setStyle(style);
}

void Label::setHorizontalAlignment(HAlign hAlign) { setAlignment(hAlign, text_.style().vAlign); }

void Label::setVerticalAlignment(VAlign vAlign) { setAlignment(text_.style().hAlign, vAlign); }

// Overrides the stored node size, so anchor and bounding box calculations in Node use the text's
// current size.
Size Label::getContentSize() const { return text_.size(); }

void Label::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    text_.draw(renderer, world, text_.size(), displayed);
}

}  // namespace engine
