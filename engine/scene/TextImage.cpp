/*
 * Caches the texture of a styled text and draws it aligned in a box. Changes only mark the cache
 * stale; the next texture() call renders, and size() and draw() both go through it. Several edits
 * between two uses therefore cost one render.
 */
#include "engine/scene/TextImage.h"

#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Picture.h"

namespace engine {
namespace {

// Decides whether setStyle may keep the cached texture, so a difference in a field not compared
// here would not cause a render.
bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontFile == b.fontFile && a.size == b.size && a.color == b.color &&
           a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth &&
           a.dimensions == b.dimensions && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.bold == b.bold;
}

}  // namespace

TextImage::TextImage(std::string text, TextStyle style)
    : text_(std::move(text)), style_(std::move(style)) {}

void TextImage::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    stale_ = true;
}

void TextImage::setStyle(const TextStyle& style) {
    if (sameStyle(style, style_)) return;
    style_ = style;
    stale_ = true;
}

// The cache is marked stale when the reference is handed out, so edits must be finished before the
// next texture() call; later ones through the same reference go unnoticed.
TextStyle& TextImage::editStyle() {
    stale_ = true;
    return style_;
}

const std::shared_ptr<Texture>& TextImage::texture() {
    if (stale_) {
        // Cleared before rendering, so a null result is kept too and not retried until something
        // changes. Empty text also counts as a render.
        stale_ = false;
        ++renders_;
        texture_ = text_.empty() ? nullptr : Director::instance().fonts().render(style_, text_);
    }
    return texture_;
}

Size TextImage::size() {
    const Size box = style_.dimensions;
    const std::shared_ptr<Texture>& picture = texture();
    Size textSize{0, 0};
    if (picture) {
        textSize = {static_cast<float>(picture->width()), static_cast<float>(picture->height())};
    }
    // Each axis is chosen separately: dimensions 200x0 with a 120x30 texture give 200x30.
    return {box.width > 0 ? box.width : textSize.width,
            box.height > 0 ? box.height : textSize.height};
}

void TextImage::draw(Renderer& renderer, const AffineTransform& world, Size box, Color4B tint) {
    const std::shared_ptr<Texture>& picture = texture();
    if (!picture || tint.a == 0) return;
    const auto width = static_cast<float>(picture->width());
    const auto height = static_cast<float>(picture->height());
    float x = 0, y = 0;
    switch (style_.hAlign) {
        case HAlign::Left:
            x = 0;
            break;
        case HAlign::Center:
            // Text wider than the box gives a negative x and sticks out equally on both sides:
            // (100 - 140) / 2 = -20.
            x = (box.width - width) / 2;
            break;
        case HAlign::Right:
            x = box.width - width;
            break;
    }
    switch (style_.vAlign) {
        case VAlign::Top:
            // With y pointing up, top alignment puts all the spare height below the text.
            y = box.height - height;
            break;
        case VAlign::Center:
            y = (box.height - height) / 2;
            break;
        case VAlign::Bottom:
            y = 0;
            break;
    }
    const SpriteFrame frame{picture, {0, 0, width, height}, false, {0, 0}, {width, height}, {}};
    std::vector<Vertex> vertices;
    vertices.reserve(6);
    // The alignment shift is in content units, so it goes inside the world transform and scales
    // and turns with the node.
    picture::appendQuad(vertices, frame, world * AffineTransform::translation({x, y}), tint);
    renderer.drawTriangles(picture.get(), vertices);
}

}  // namespace engine
