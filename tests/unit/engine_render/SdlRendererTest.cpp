/*
 * Draws shapes and textures into small offscreen frames through SdlRenderer and compares the
 * pixels read back with expected colours. Shapes are given in design units with y pointing up,
 * while the frame that comes back counts its rows from the top, so each check turns one into the
 * other. A frame runs from beginFrame through drawTriangles to endFrame, and only then are the
 * pixels read. The renderOffscreen fixture has a black frame already begun when a test starts; the
 * last tests make their own renderers, to check sizes and the lifetimes of shared textures.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RenderTestFolder.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

using engine::Color4B;
using engine::FrameImage;
using engine::Rect;
using engine::SdlRenderer;
using engine::Texture;
using engine::Vertex;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Two triangles covering a design rectangle, the whole texture upright on it.
std::vector<Vertex> quad(Rect r, Color4B color = kWhite) {
    // Texture rows run downwards while design y runs upwards, so the bottom corners take v = 1 and
    // the top corners v = 0. Swapping them would show the picture upside down.
    Vertex bl{{r.minX(), r.minY()}, {0, 1}, color};
    Vertex br{{r.maxX(), r.minY()}, {1, 1}, color};
    Vertex tl{{r.minX(), r.maxY()}, {0, 0}, color};
    Vertex tr{{r.maxX(), r.maxY()}, {1, 0}, color};
    // The two triangles share the diagonal from bl to tr and wind the same way.
    return {bl, br, tr, bl, tr, tl};
}

// The colours are listed row by row from the top, and there must be at least w * h of them, as the
// index y * w + x is not checked.
std::shared_ptr<Texture> pictureOf(int w, int h, std::vector<Color4B> pixels) {
    // RGBA32 names the order of the bytes in memory on any platform, which lets the loop write r,
    // g, b, a one byte at a time.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, since SDL may pad a row beyond its w * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            Color4B c = pixels[y * w + x];
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    return Texture::fromSurface(s);
}

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    // The channels are subtracted as ints, so 0 - 255 gives a distance of 255 and cannot wrap. The
    // limit itself still passes: with a tolerance of 3, 125 is near 128 and 124 is not.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        // An AssertionResult makes EXPECT_TRUE print both colours when it fails, and int() keeps
        // the channels printing as numbers.
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << ") wanted (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << "," << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

// A 72 x 128 frame showing the 720 x 1280 design area: one pixel is ten design units.
class renderOffscreen : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so tests use the renderer without
    // checking it. As the frame is already begun, a test starts by drawing and must call endFrame
    // before it reads.
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(72, 128);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewport({0, 0, 720, 1280}, {72, 128});
        renderer->beginFrame(kBlack);
    }

    // When the read fails this records a failure and returns an empty image, so the caller never
    // unwraps an empty optional.
    FrameImage frame() {
        auto image = renderer->readPixels();
        EXPECT_TRUE(image.has_value());
        return image.value_or(FrameImage{});
    }

    void fill(Rect r, Color4B color) {
        auto v = quad(r, color);
        // With a null texture the vertex colours alone fill the shape, and the texture coordinates
        // from quad play no part.
        renderer->drawTriangles(nullptr, v);
    }

    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(renderOffscreen, SolidShapesLandWithDesignYUp) {
    // Pixel (10, 100) has its centre at design x = 105 and y = 1280 - 1005 = 275, inside this
    // rectangle.
    fill({0, 0, 360, 640}, kRed);
    // The right angle is at (720, 640) and the hypotenuse climbs from (360, 640) to (720, 1280).
    // Pixel (70, 60) is design (705, 675), where the hypotenuse is at about 1253, so it lies
    // inside. Pixel (40, 5) is design (405, 1225), far above the hypotenuse's 720 there.
    std::vector<Vertex> triangle{
        {{360, 640}, {}, kGreen}, {{720, 640}, {}, kGreen}, {{720, 1280}, {}, kGreen}};
    renderer->drawTriangles(nullptr, triangle);
    renderer->endFrame();
    FrameImage f = frame();

    ASSERT_EQ(f.width, 72);
    ASSERT_EQ(f.height, 128);
    EXPECT_TRUE(near(f.at(10, 100), kRed)) << "the design's bottom left is the frame's";
    EXPECT_TRUE(near(f.at(10, 20), kBlack));
    EXPECT_TRUE(near(f.at(50, 100), kBlack));
    EXPECT_TRUE(near(f.at(70, 60), kGreen)) << "inside the triangle, by its right angle";
    EXPECT_TRUE(near(f.at(40, 5), kBlack)) << "beyond the hypotenuse";
}

TEST_F(renderOffscreen, TexturedQuadShowsThePictureUpright) {
    // Red and green form the top row, blue and white the bottom one. The quad covers frame columns
    // 36 to 71 and rows 0 to 63, so each picture pixel becomes 18 by 32, and the checks read close
    // to the middle of each.
    auto picture = pictureOf(2, 2, {kRed, kGreen, kBlue, kWhite});
    auto v = quad({360, 640, 360, 640});
    renderer->drawTriangles(picture.get(), v);
    renderer->endFrame();
    FrameImage f = frame();

    EXPECT_TRUE(near(f.at(45, 15), kRed)) << "picture's top left at the quad's top left";
    EXPECT_TRUE(near(f.at(63, 15), kGreen));
    EXPECT_TRUE(near(f.at(45, 50), kBlue));
    EXPECT_TRUE(near(f.at(63, 50), kWhite));
    EXPECT_TRUE(near(f.at(20, 15), kBlack));
}

TEST_F(renderOffscreen, VertexColoursModulateAndBlend) {
    struct Case {
        Color4B clear;
        Color4B vertexColor;
        bool textured;
        Color4B expected;
    };
    // Half-transparent red over blue gives red 255 * 128 / 255 = 128 and keeps blue 255 * 127 /
    // 255 = 127, while the frame stays opaque. Alpha 0 must leave the clear colour untouched.
    const Case cases[] = {
        {kBlack, {0, 255, 0, 255}, true, kGreen},
        {kBlack, {255, 255, 255, 128}, true, {128, 128, 128, 255}},
        {kBlack, {255, 0, 0, 255}, false, kRed},
        {kBlue, {255, 0, 0, 128}, false, {128, 0, 127, 255}},
        {kBlue, {255, 0, 0, 0}, false, kBlue},
    };
    auto white = pictureOf(1, 1, {kWhite});
    for (const Case& c : cases) {
        // Each case starts a new frame with its own clear colour, so nothing from the case before
        // shows through the blend.
        renderer->beginFrame(c.clear);
        auto v = quad({0, 0, 720, 1280}, c.vertexColor);
        renderer->drawTriangles(c.textured ? white.get() : nullptr, v);
        renderer->endFrame();
        EXPECT_TRUE(near(frame().at(36, 64), c.expected, 4))
            << "colour (" << int(c.vertexColor.r) << "," << int(c.vertexColor.g) << ","
            << int(c.vertexColor.b) << "," << int(c.vertexColor.a) << ") textured " << c.textured;
    }
}

TEST_F(renderOffscreen, ClipsIntersectWhenNestedAndRestoreWhenPopped) {
    const Rect everything{0, 0, 720, 1280};
    renderer->pushClip({0, 0, 360, 1280});
    fill(everything, kRed);
    // This clip spans the full width, but inside the outer one only the left half is left of it:
    // {0, 640, 360, 640}.
    renderer->pushClip({0, 640, 720, 640});
    fill(everything, kGreen);
    renderer->popClip();
    // The fill is as wide as the design, so only the restored outer clip can keep it out of the
    // right half.
    fill({0, 0, 720, 640}, kBlue);
    renderer->popClip();
    // A height of 100 units is the bottom ten rows, 118 to 127, which hold the white check at row
    // 125.
    fill({0, 0, 720, 100}, kWhite);
    renderer->endFrame();
    FrameImage f = frame();

    EXPECT_TRUE(near(f.at(10, 20), kGreen)) << "inside both clips";
    EXPECT_TRUE(near(f.at(50, 20), kBlack)) << "outside the outer clip";
    EXPECT_TRUE(near(f.at(10, 90), kBlue)) << "outer clip back after the pop";
    EXPECT_TRUE(near(f.at(50, 90), kBlack)) << "outer clip still cuts after the pop";
    EXPECT_TRUE(near(f.at(50, 125), kWhite)) << "no clip once all are popped";
}

TEST_F(renderOffscreen, DisjointClipsDrawNothing) {
    renderer->pushClip({0, 0, 360, 640});
    // The two clips have no area in common. An empty intersection has to cut everything; taken as
    // "no clip", it would let the red fill through.
    renderer->pushClip({360, 640, 360, 640});
    fill({0, 0, 720, 1280}, kRed);
    renderer->popClip();
    renderer->popClip();
    renderer->endFrame();
    FrameImage f = frame();
    // One pixel is read in each quarter of the frame, among them the quarter of each clip.
    for (auto [x, y] : {std::pair{10, 100}, {50, 20}, {10, 20}, {50, 100}}) {
        EXPECT_TRUE(near(f.at(x, y), kBlack)) << x << "," << y;
    }
}

TEST_F(renderOffscreen, ViewportMapsTheVisibleAreaOntoTheFrame) {
    // A visible area that starts at (100, 200), as after an aspect fit that cuts the sides.
    renderer->setViewport({100, 200, 720, 1280}, {72, 128});
    renderer->beginFrame(kBlack);
    // Measured from the area's corner this is 80 by 120 units, so it fills columns 0 to 7 and rows
    // 116 to 127. The two black checks lie just above and just to the right of it.
    fill({100, 200, 80, 120}, kRed);
    renderer->endFrame();
    FrameImage f = frame();
    EXPECT_TRUE(near(f.at(3, 125), kRed));
    EXPECT_TRUE(near(f.at(3, 110), kBlack));
    EXPECT_TRUE(near(f.at(10, 125), kBlack));
}

TEST_F(renderOffscreen, SavedFrameDecodesToTheSamePixels) {
    RenderTestFolder folder;
    fill({0, 0, 360, 640}, kRed);
    fill({360, 640, 360, 640}, kBlue);
    renderer->endFrame();
    std::string path = folder.file("frame.png");
    ASSERT_TRUE(renderer->saveFrame(path));

    auto saved = Texture::fromFile(path);
    ASSERT_NE(saved, nullptr) << IMG_GetError();
    EXPECT_EQ(saved->width(), 72);
    EXPECT_EQ(saved->height(), 128);
    const auto* pixels = static_cast<const std::uint8_t*>(saved->surface()->pixels);
    // Reads four bytes a pixel in r, g, b, a order straight from the loaded surface, again
    // stepping rows by pitch.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = pixels + y * saved->surface()->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // PNG is lossless and these areas are opaque solid colours, hence a tolerance of 0.
    EXPECT_TRUE(near(at(10, 100), kRed, 0));
    EXPECT_TRUE(near(at(60, 10), kBlue, 0));
    EXPECT_TRUE(near(at(60, 100), kBlack, 0));
    // The folders in this path were not created, and saveFrame must report that by returning
    // false.
    EXPECT_FALSE(renderer->saveFrame(folder.file("no/such/folder/frame.png")));
}

TEST(renderTextureUploads, TexturesAndRenderersMayGoInEitherOrder) {
    auto picture = pictureOf(1, 1, {kGreen});
    auto v = quad({0, 0, 720, 1280});
    auto first = SdlRenderer::createOffscreen(8, 8);
    auto second = SdlRenderer::createOffscreen(8, 8);
    ASSERT_TRUE(first && second);
    // Drawing the same picture in both renderers gives each one an upload of its own to look
    // after.
    for (auto* r : {first.get(), second.get()}) {
        r->setViewport({0, 0, 720, 1280}, {8, 8});
        r->beginFrame(kBlack);
        r->drawTriangles(picture.get(), v);
        r->endFrame();
    }
    first.reset();  // its upload goes with it; the picture must not free it again

    second->beginFrame(kBlack);
    // The picture must still draw here after the other renderer is gone.
    second->drawTriangles(picture.get(), v);
    second->endFrame();
    EXPECT_TRUE(near(second->readPixels()->at(4, 4), kGreen));

    picture.reset();  // frees its upload in the renderer that is still there
    second->beginFrame(kBlack);
    second->endFrame();
    EXPECT_TRUE(near(second->readPixels()->at(4, 4), kBlack));
}

TEST(renderTextureUploads, OffscreenRefusesAnEmptyFrame) {
    // A zero or negative side gives a null renderer, which callers have to check for.
    EXPECT_EQ(SdlRenderer::createOffscreen(0, 10), nullptr);
    EXPECT_EQ(SdlRenderer::createOffscreen(10, -1), nullptr);
}

}  // namespace
