/*
 * Turns a sprite frame name or picture file into a SpriteFrame, and a frame into vertices for the
 * renderer. Lookups read the director's caches; the geometry helpers work only on their arguments.
 * For a quad, drawnRect places the trimmed picture in its untrimmed box, world maps the corners
 * and uvAt picks the matching texels. Content space has y up while texture space has y down, so
 * each mapping must keep the two apart.
 */
#include "engine/scene/Picture.h"

#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine::picture {

std::optional<SpriteFrame> fromFile(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::shared_ptr<Texture> texture = Director::instance().textures().get(file);
    if (!texture) return std::nullopt;
    // The size is read first because the texture pointer is moved into the frame below.
    const auto width = static_cast<float>(texture->width());
    const auto height = static_cast<float>(texture->height());
    return SpriteFrame{
        std::move(texture), {0, 0, width, height}, false, {0, 0}, {width, height}, file};
}

std::optional<SpriteFrame> find(const std::string& name, bool framesFirst) {
    if (name.empty()) return std::nullopt;
    if (framesFirst) {
        if (const SpriteFrame* frame = Director::instance().spriteFrames().get(name)) {
            // A cached frame without a texture counts as not found, so the name is then tried as a
            // file. A hit is returned as a copy.
            if (frame->texture) return *frame;
        }
    }
    return fromFile(name);
}

Vec2 uvAt(const SpriteFrame& frame, Vec2 fraction) {
    if (!frame.texture) return fraction;
    const auto width = static_cast<float>(frame.texture->width());
    const auto height = static_cast<float>(frame.texture->height());
    if (width <= 0 || height <= 0) return fraction;
    const Rect& r = frame.rect;
    // A rotated frame lies turned clockwise in the sheet, while rect keeps the upright width and
    // height. For rect (10, 20, 30, 40) in a 100x100 sheet, the picture's top left (0, 1) is at
    // (0.5, 0.2); unrotated it would be (0.1, 0.2).
    if (frame.rotated) {
        return {(r.x + fraction.y * r.height) / width, (r.y + fraction.x * r.width) / height};
    }
    return {(r.x + fraction.x * r.width) / width, (r.y + (1 - fraction.y) * r.height) / height};
}

Rect drawnRect(const SpriteFrame& frame) {
    Size original = frame.originalSize;
    if (original.width <= 0 || original.height <= 0)
        original = {frame.rect.width, frame.rect.height};
    // The offset moves the trimmed picture from the centre of its box. A 60x40 rect in a 100x80
    // box with offset (5, -3) starts at (25, 17).
    return {(original.width - frame.rect.width) / 2 + frame.offset.x,
            (original.height - frame.rect.height) / 2 + frame.offset.y, frame.rect.width,
            frame.rect.height};
}

void appendQuad(std::vector<Vertex>& out, const SpriteFrame& frame, const AffineTransform& world,
                Color4B color, bool flipX, bool flipY) {
    const Rect r = drawnRect(frame);
    // Flipping exchanges texture fractions, not corner positions, so the vertex order stays the
    // same.
    const float left = flipX ? 1.0f : 0.0f, right = 1 - left;
    const float bottom = flipY ? 1.0f : 0.0f, top = 1 - bottom;
    const Vertex bl{world.apply(Vec2{r.minX(), r.minY()}), uvAt(frame, {left, bottom}), color};
    const Vertex br{world.apply(Vec2{r.maxX(), r.minY()}), uvAt(frame, {right, bottom}), color};
    const Vertex tl{world.apply(Vec2{r.minX(), r.maxY()}), uvAt(frame, {left, top}), color};
    const Vertex tr{world.apply(Vec2{r.maxX(), r.maxY()}), uvAt(frame, {right, top}), color};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

void appendSolidQuad(std::vector<Vertex>& out, const Rect& rect, const AffineTransform& world,
                     Color4B color) {
    // The corners carry plain 0..1 coordinates with v = 0 at the top, since there is no frame to
    // map through.
    const Vertex bl{world.apply(Vec2{rect.minX(), rect.minY()}), {0, 1}, color};
    const Vertex br{world.apply(Vec2{rect.maxX(), rect.minY()}), {1, 1}, color};
    const Vertex tl{world.apply(Vec2{rect.minX(), rect.maxY()}), {0, 0}, color};
    const Vertex tr{world.apply(Vec2{rect.maxX(), rect.maxY()}), {1, 0}, color};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

Color4B modulate(Color4B a, Color4B b) {
    auto mul = [](std::uint8_t x, std::uint8_t y) {
        // Adding 127 rounds to nearest: 100 and 99 give 10027 / 255 = 39, where plain division of
        // 9900 gives 38. A factor of 255 leaves the other value unchanged.
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
    };
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

}  // namespace engine::picture
