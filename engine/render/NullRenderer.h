#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing: headless runs still lay out, decode pictures and tick, but keep no pixels.
class NullRenderer : public Renderer {
  public:
    void setViewport(Rect, Size) override {}
    void beginFrame(Color4B) override {}
    void drawTriangles(const Texture*, std::span<const Vertex>) override {}
    void pushClip(Rect) override {}
    void popClip() override {}
    void endFrame() override {}
    bool saveFrame(const std::string&) override { return false; }
};

}  // namespace engine
