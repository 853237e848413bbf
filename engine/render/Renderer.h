#pragma once

#include <span>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Texture;

// One corner of a triangle: where it goes (design units), which point of the texture it shows
// (0..1, origin top left of the picture) and the colour it is multiplied with.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

// Draws triangles in design units; the implementation maps them to pixels. Nodes compute their
// corners themselves, so a renderer knows nothing of the scene graph.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // The visible design area (after the aspect fit) and the frame in pixels.
    virtual void setViewport(Rect visibleDesignArea, Size framePixels) = 0;

    virtual void beginFrame(Color4B clear) = 0;
    // texture may be null for solid colour; vertices come in threes.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices) = 0;
    // Clips to an axis-aligned design rectangle, intersected with the clip already in force.
    virtual void pushClip(Rect designRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // Writes the last finished frame as PNG; false when this renderer keeps no pixels.
    virtual bool saveFrame(const std::string& pngPath) = 0;
    // Whether finished frames reach a window that someone may be watching.
    virtual bool showsFrames() const { return false; }
};

}  // namespace engine
