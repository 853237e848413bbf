#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"

namespace engine::picture {

// A picture by sprite-frame name or by file: frames first when `framesFirst`, else the file
// only. Logs once (through the caches) and gives nullopt when there is none.
std::optional<SpriteFrame> find(const std::string& name, bool framesFirst);
// The whole picture file as a frame; nullopt when missing.
std::optional<SpriteFrame> fromFile(const std::string& file);

// Texture coordinate (0..1, top-left origin) of a point of the trimmed picture given as a
// fraction of it (0..1, bottom-left origin), allowing for sheets that store it rotated.
Vec2 uvAt(const SpriteFrame& frame, Vec2 fraction);

// The rectangle the trimmed picture covers inside its untrimmed box, content space.
Rect drawnRect(const SpriteFrame& frame);

// Appends the two triangles that show the frame over its untrimmed box.
void appendQuad(std::vector<Vertex>& out, const SpriteFrame& frame, const AffineTransform& world,
                Color4B color, bool flipX = false, bool flipY = false);
// Appends two solid triangles over a content-space rectangle.
void appendSolidQuad(std::vector<Vertex>& out, const Rect& rect, const AffineTransform& world,
                     Color4B color);

// Multiplies a tint by a colour/opacity (0..255 each).
Color4B modulate(Color4B displayed, Color4B color);

}  // namespace engine::picture
