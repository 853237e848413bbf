// The window's renderer draws a frame only when its draws differ from the frame on show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/UnchangedFrameSkipper.h"

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Texture;
using engine::UnchangedFrameSkipper;
using engine::Vertex;

// Counts the frames that reach it and keeps the last one's draws.
class CountingRenderer : public engine::Renderer {
  public:
    // Counted in endFrame, so a frame held back by the skipper leaves both this and the recorded
    // draws as they were.
    int frames = 0;
    std::vector<const Texture*> textures;
    void setViewport(Rect, engine::Size) override {}
    void beginFrame(Color4B) override { textures.clear(); }
    void drawTriangles(const Texture* texture, std::span<const Vertex>) override {
        textures.push_back(texture);
    }
    void pushClip(Rect) override {}
    void popClip() override {}
    void endFrame() override { ++frames; }
    bool saveFrame(const std::string&) override { return false; }
};

// Each call makes a separate 2 x 2 texture with the same blank pixels, so two pictures differ only
// in identity and not in what they show.
std::shared_ptr<Texture> picture() {
    return Texture::fromSurface(
        SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
}

// Each field is one thing a frame can differ in. The test cases change one at a time, starting
// from the same first scene.
struct Scene {
    const Texture* texture = nullptr;
    Color4B clear{0, 0, 0, 255};
    Color4B tint{255, 255, 255, 255};
    float x = 0;
    bool clipped = false;
};

void draw(engine::Renderer& renderer, const Scene& scene) {
    renderer.beginFrame(scene.clear);
    if (scene.clipped) renderer.pushClip({0, 0, 5, 5});
    // Only the first corner uses x, so the "moved" case differs from the first frame in a single
    // coordinate of one vertex.
    const Vertex triangle[3] = {{{scene.x, 0}, {0, 0}, scene.tint},
                                {{10, 0}, {1, 0}, scene.tint},
                                {{10, 10}, {1, 1}, scene.tint}};
    renderer.drawTriangles(scene.texture, triangle);
    if (scene.clipped) renderer.popClip();
    renderer.endFrame();
}

TEST(renderUnchangedFrames, OnlyAChangedFrameIsDrawn) {
    const auto shown = picture();
    const Scene first{shown.get()};
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"moved", [](Scene& s) { s.x = 1; }},
        {"tinted", [](Scene& s) { s.tint.a = 200; }},
        {"cleared in another colour", [](Scene& s) { s.clear.r = 9; }},
        {"clipped", [](Scene& s) { s.clipped = true; }},
        {"without its picture", [](Scene& s) { s.texture = nullptr; }},
    };
    for (const Case& c : cases) {
        auto counting = std::make_unique<CountingRenderer>();
        // Taken before the move, because the skipper then owns the renderer. The reference stays
        // good as long as the skipper lives.
        CountingRenderer& drawer = *counting;
        UnchangedFrameSkipper skipper(std::move(counting));
        draw(skipper, first);
        draw(skipper, first);
        EXPECT_EQ(drawer.frames, 1) << c.what << ": the same frame again is skipped";
        Scene changed = first;
        c.change(changed);
        draw(skipper, changed);
        EXPECT_EQ(drawer.frames, 2) << c.what;
        // A frame has one draw, so one entry is expected. Without a picture that entry is a null
        // pointer, not an empty list.
        EXPECT_EQ(drawer.textures, std::vector<const Texture*>{changed.texture}) << c.what;
        draw(skipper, changed);
        EXPECT_EQ(drawer.frames, 2) << c.what;
        // Four frames were sent: the repeats of the first and of the changed one are skipped, the
        // other two drawn.
        EXPECT_EQ(skipper.framesSkipped(), 2) << c.what;
    }
}

TEST(renderUnchangedFrames, ANewPictureAtAFreedOnesAddressIsDrawn) {
    auto counting = std::make_unique<CountingRenderer>();
    CountingRenderer& drawer = *counting;
    UnchangedFrameSkipper skipper(std::move(counting));
    auto old = picture();
    draw(skipper, {old.get()});
    // The same address with other pixels, as a label rendered again may get.
    for (int i = 0; i < 50; ++i) {
        // Freed at the end of each pass, so the next picture may get its address. A skipper that
        // compared addresses alone would then take the new picture for the one on show.
        auto replacement = picture();
        Scene scene{replacement.get()};
        draw(skipper, scene);
        // The old picture's frame was the first, so pass 0 must bring the count to 2 and pass 49
        // to 51.
        ASSERT_EQ(drawer.frames, 2 + i) << "picture " << i;
    }
}

TEST(renderUnchangedFrames, RedrawsWhenTheWindowMayHaveLostItsPixels) {
    auto counting = std::make_unique<CountingRenderer>();
    CountingRenderer& drawer = *counting;
    UnchangedFrameSkipper skipper(std::move(counting));
    const Scene scene{};
    skipper.setViewport({0, 0, 72, 128}, {72, 128});
    draw(skipper, scene);
    skipper.setViewport({0, 0, 72, 128}, {72, 128});  // as before every frame
    draw(skipper, scene);
    EXPECT_EQ(drawer.frames, 1);
    // The first argument is unchanged and only the second differs, which must be enough to draw
    // the same scene again.
    skipper.setViewport({0, 0, 72, 128}, {144, 256});
    draw(skipper, scene);
    EXPECT_EQ(drawer.frames, 2) << "a resized frame";
    // Nothing in the scene or the viewport changes here, so the third frame can come from this
    // request alone.
    skipper.redrawNext();
    draw(skipper, scene);
    EXPECT_EQ(drawer.frames, 3) << "uncovered or shown again";
}

}  // namespace
