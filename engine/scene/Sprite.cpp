/*
 * Holds one SpriteFrame and draws it as a quad of two triangles. The setters replace or edit that
 * frame and set the node's content size to match, so layout and drawing agree. A failed lookup
 * empties the frame, and draw then emits nothing.
 */
#include "engine/scene/Sprite.h"

#include <SDL_log.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Picture.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create() { return std::make_unique<Sprite>(); }

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setTexture(file);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

bool Sprite::setTexture(const std::string& file) {
    std::optional<SpriteFrame> frame = picture::fromFile(file);
    // Stored before the check so that getFileName() also reports a missing picture.
    fileName_ = file;
    if (!frame) {
        frame_ = {};
        // The qualified call sets the node's size directly, bypassing any override in a subclass.
        Node::setContentSize({0, 0});
        return false;
    }
    frame_ = std::move(*frame);
    Node::setContentSize(frame_.originalSize);
    return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* frame = Director::instance().spriteFrames().get(frameName);
    fileName_ = frameName;
    if (frame == nullptr || !frame->texture) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Sprite: no sprite frame '%s'",
                    frameName.c_str());
        frame_ = {};
        Node::setContentSize({0, 0});
        return false;
    }
    setSpriteFrame(*frame);
    // The overload above stored the frame's own name; this puts back the name the caller asked
    // for.
    fileName_ = frameName;
    return true;
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    fileName_ = frame.name;
    Size size = frame.originalSize;
    // A frame without an untrimmed size uses its trimmed one, the same rule as picture::drawnRect.
    if (size.width <= 0 || size.height <= 0) size = {frame.rect.width, frame.rect.height};
    Node::setContentSize(size);
}

// Keeps the texture and file name. Rotation and offset are cleared because they described the
// previous rect; the new one is read upright and untrimmed.
void Sprite::setTextureRect(Rect pixelRect) {
    frame_.rect = pixelRect;
    frame_.rotated = false;
    frame_.offset = {0, 0};
    frame_.originalSize = {pixelRect.width, pixelRect.height};
    Node::setContentSize(frame_.originalSize);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    if (!frame_.texture || displayed.a == 0) return;
    std::vector<Vertex> vertices;
    vertices.reserve(6);
    picture::appendQuad(vertices, frame_, world, displayed, flippedX_, flippedY_);
    renderer.drawTriangles(frame_.texture.get(), vertices);
}

}  // namespace engine
