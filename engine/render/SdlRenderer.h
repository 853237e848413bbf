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
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace engine {

// Draws with an SDL_Renderer: a window's, or the software renderer on an ARGB8888 surface.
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
    bool showsFrames() const override { return target_ == nullptr; }

    // The finished frame's pixels (offscreen: exact; window: what the driver still holds).
    std::optional<FrameImage> readPixels() const;

  private:
    struct PixelClip {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target);
    Vec2 toPixels(Vec2 design) const;
    PixelClip toPixelRect(Rect design) const;
    // Whether a pixel bounding box misses both the frame and the clip in force.
    bool outsideFrame(float minX, float minY, float maxX, float maxY) const;
    // An offscreen copy faded by its alpha and otherwise untinted, one texel to a pixel, drawn
    // here: SDL's blitter for faded copies costs several times its plain one. False: SDL draws.
    bool drawFaded(const Texture* picture, SDL_Texture* upload, const SDL_Rect& source,
                   const SDL_FRect& destination, int flip, SDL_Color colour);
    // An untinted, unflipped copy one texel to a pixel, wholly inside the frame and clip, of
    // a picture most of whose rows are opaque: those rows copied without blending, the rest
    // blended. False: the copy is SDL's as it is.
    bool copyInBands(const Texture* picture, SDL_Texture* upload, const SDL_Rect& source,
                     const SDL_FRect& destination);
    // Whether it lies wholly inside both.
    bool insideFrame(float minX, float minY, float maxX, float maxY) const;
    // A picture drawn flipped or scaled, made once at that size and flip and kept with the
    // picture, so that each frame copies it one texel to a pixel; null to draw it as it is.
    SDL_Texture* preparedCopy(const Texture* picture, SDL_Texture* upload, const SDL_Rect& source,
                              const SDL_FRect& destination, int flip);

    // Sizes of one picture kept ready beside its upload; an animated scale would make more.
    static constexpr int kPreparedCopiesPerPicture = 4;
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
