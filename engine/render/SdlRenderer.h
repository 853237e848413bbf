#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/FrameImage.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

// Draws with an SDL_Renderer: a window's, or the software renderer on an RGBA32 surface.
class SdlRenderer : public Renderer {
  public:
    // The window must outlive the renderer. Null (and an SDL log line) on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Needs no video driver. Null when the size is not positive or SDL fails.
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPx, int heightPx);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setViewport(Rect visibleDesignArea, Size framePixels) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices) override;
    void pushClip(Rect designRect) override;
    void popClip() override;
    // Presents a window's frame; flushes an offscreen one into its surface.
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;

    // The finished frame's pixels (offscreen: exact; window: what the driver still holds).
    std::optional<FrameImage> readPixels() const;

  private:
    struct PixelClip {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target);
    Vec2 toPixels(Vec2 design) const;
    PixelClip toPixelRect(Rect design) const;
    void applyClip();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen only; owned
    bool software_ = false;
    // Textures keep their uploads keyed by this token, so they know when the renderer is gone.
    std::shared_ptr<void> liveness_;
    Rect visible_{0, 0, 1, 1};
    Size pixels_{1, 1};
    std::vector<PixelClip> clips_;
    std::vector<SDL_Vertex> scratch_;  // reused so a frame's draws allocate nothing
};

}  // namespace engine
