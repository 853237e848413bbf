#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Stands in front of a window's renderer and keeps a frame's draws until the frame ends; the
// frame is drawn and presented only when its draws differ from those of the frame on show.
// A game waiting on a menu or for the other player's move thus costs a scene walk a frame,
// not a frame's pixels. Pictures are told apart by their serial, never by their address.
class UnchangedFrameSkipper : public Renderer {
  public:
    explicit UnchangedFrameSkipper(std::unique_ptr<Renderer> drawer);

    // The window's pixels may be gone (shown again, uncovered, resized): draw the next frame.
    void redrawNext() { drawnValid_ = false; }
    // Frames drawn and frames skipped since the start, for the window loop's figures.
    long framesDrawn() const { return framesDrawn_; }
    long framesSkipped() const { return framesSkipped_; }
    Renderer& drawer() { return *drawer_; }

    void setViewport(Rect visibleDesignArea, Size framePixels) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices) override;
    void pushClip(Rect designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    bool showsFrames() const override { return drawer_->showsFrames(); }

  private:
    enum class Kind : std::uint8_t { Triangles, PushClip, PopClip };
    struct Draw {
        Kind kind = Kind::Triangles;
        const Texture* texture = nullptr;  // for this frame's replay only
        std::uint64_t serial = 0;          // for comparing frames: 0 for no picture
        std::uint32_t first = 0, count = 0;
        Rect clip{};
        bool operator==(const Draw& other) const;
    };
    struct Frame {
        Color4B clear{};
        std::vector<Draw> draws;
        std::vector<Vertex> vertices;
        bool operator==(const Frame& other) const;
    };

    std::unique_ptr<Renderer> drawer_;
    Frame recording_, drawn_;
    bool drawnValid_ = false;
    Rect visible_{};
    Size pixels_{};
    long framesDrawn_ = 0, framesSkipped_ = 0;
};

}  // namespace engine
