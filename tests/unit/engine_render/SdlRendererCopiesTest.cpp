// The software renderer's own ways of copying a picture: flipped or scaled copies made once and
// kept, faded copies blended here, and quads that show nowhere skipped. Each must draw what
// SDL's plain path draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color4B;
using engine::FrameImage;
using engine::Rect;
using engine::SdlRenderer;
using engine::Texture;
using engine::Vertex;

constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Three by three texels, every one different, so that any mirroring or misplaced texel shows.
std::vector<Color4B> grid() {
    std::vector<Color4B> texels;
    for (int i = 0; i < 9; ++i) texels.push_back({Uint8(20 * i), Uint8(200 - 20 * i), 90, 255});
    return texels;
}

std::shared_ptr<Texture> pictureOf(int w, int h, const std::vector<Color4B>& texels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const Color4B c = texels[y * w + x];
            row[x * 4 + 0] = c.r, row[x * 4 + 1] = c.g, row[x * 4 + 2] = c.b, row[x * 4 + 3] = c.a;
        }
    }
    return Texture::fromSurface(s);
}

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (!off(actual.r, expected.r) && !off(actual.g, expected.g) && !off(actual.b, expected.b) &&
        !off(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") wanted (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ")";
}

// A 16 x 16 frame with one design unit to a pixel (y up), on blue.
class renderCopies : public ::testing::Test {
  protected:
    static constexpr int kSize = 16;

    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(kSize, kSize);
        ASSERT_NE(renderer, nullptr);
        renderer->beginFrame(kBlue);
    }

    // The picture on the pixel rectangle (x, y) w x h, top-left origin, perhaps mirrored.
    void copy(const Texture& picture, int x, int y, int w, int h, bool flipX = false,
              bool flipY = false, Color4B colour = kWhite) {
        const float left = x, right = x + w, bottom = kSize - (y + h), top = kSize - y;
        const float u0 = flipX ? 1 : 0, u1 = flipX ? 0 : 1, v0 = flipY ? 1 : 0, v1 = flipY ? 0 : 1;
        const Vertex bl{{left, bottom}, {u0, v1}, colour}, br{{right, bottom}, {u1, v1}, colour};
        const Vertex tl{{left, top}, {u0, v0}, colour}, tr{{right, top}, {u1, v0}, colour};
        const Vertex quad[6] = {bl, br, tr, bl, tr, tl};
        renderer->drawTriangles(&picture, quad);
    }

    Color4B at(int x, int y) {
        renderer->endFrame();
        const auto image = renderer->readPixels();
        EXPECT_TRUE(image.has_value());
        return image ? image->pixels[y * image->width + x] : Color4B{};
    }

    FrameImage frame() {
        renderer->endFrame();
        return renderer->readPixels().value_or(FrameImage{});
    }

    std::unique_ptr<SdlRenderer> renderer;
};

bool same(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(renderCopies, MirroredCopiesShowEveryTexelMirrored) {
    const auto picture = pictureOf(3, 3, grid());
    const std::vector<Color4B> texels = grid();
    for (int flip = 0; flip < 4; ++flip) {
        const bool flipX = flip & 1, flipY = flip & 2;
        renderer->beginFrame(kBlue);
        copy(*picture, 2, 3, 3, 3, flipX, flipY);
        const FrameImage image = frame();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                const Color4B want = texels[(flipY ? 2 - y : y) * 3 + (flipX ? 2 - x : x)];
                EXPECT_TRUE(same(image.pixels[(3 + y) * kSize + 2 + x], want))
                    << "flip " << flip << " texel " << x << "," << y;
            }
        }
    }
}

TEST_F(renderCopies, ScaledCopyRepeatsEachTexelFrameAfterFrame) {
    const auto picture = pictureOf(3, 3, grid());
    const std::vector<Color4B> texels = grid();
    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {  // the second from the kept copy
        renderer->beginFrame(kBlue);
        copy(*picture, 1, 1, 6, 6, true);
        const FrameImage image = frame();
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_TRUE(
                    same(image.pixels[(1 + y) * kSize + 1 + x], texels[(y / 2) * 3 + 2 - x / 2]))
                    << "frame " << frameNumber << " pixel " << x << "," << y;
            }
        }
        EXPECT_TRUE(same(image.pixels[7 * kSize + 7], kBlue));
    }
}

TEST_F(renderCopies, FadedCopyBlendsByItsFadeAndLeavesClearTexelsAlone) {
    // Opaque red, half-clear green, clear white; faded to about a half over blue.
    const auto picture = pictureOf(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 128}, {255, 255, 255, 0}});
    copy(*picture, 4, 4, 3, 1, true, false, {255, 255, 255, 128});
    const FrameImage image = frame();
    const Color4B* row = &image.pixels[4 * kSize + 4];
    EXPECT_TRUE(same(row[0], kBlue));  // the clear white texel, mirrored to the left
    EXPECT_TRUE(near(row[1], {0, 64, 191, 255}, 2));
    EXPECT_TRUE(near(row[2], {128, 0, 127, 255}, 2));
}

TEST_F(renderCopies, CopiesCutByAClipStayInsideIt) {
    const auto picture = pictureOf(3, 3, grid());
    renderer->pushClip({0, 0, 8, kSize});                             // the left half
    copy(*picture, 2, 2, 12, 12);                                     // scaled
    copy(*picture, 5, 1, 9, 9, true, false, {255, 255, 255, 200});    // scaled and faded
    copy(*picture, 6, 12, 3, 3, false, false, {255, 255, 255, 100});  // faded, one to one
    renderer->popClip();
    const FrameImage image = frame();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 8; x < kSize; ++x)
            ASSERT_TRUE(same(image.pixels[y * kSize + x], kBlue)) << x << "," << y;
    }
    EXPECT_FALSE(same(image.pixels[5 * kSize + 5], kBlue));
}

TEST_F(renderCopies, OnlyQuadsThatShowNowhereAreSkipped) {
    const auto picture = pictureOf(3, 3, grid());
    copy(*picture, -2, -2, 3, 3);  // one texel inside, at the top left corner
    copy(*picture, 40, 3, 3, 3);   // wholly outside
    copy(*picture, 15, 15, 6, 6);  // one pixel inside, at the bottom right
    const FrameImage image = frame();
    EXPECT_TRUE(same(image.pixels[0], grid()[8]));
    EXPECT_TRUE(same(image.pixels[kSize * kSize - 1], grid()[0]));
    int drawn = 0;
    for (const Color4B& p : image.pixels) drawn += same(p, kBlue) ? 0 : 1;
    EXPECT_EQ(drawn, 2);
}

// Opaque pictures copied untinted skip blending; everything that must blend still does.
TEST_F(renderCopies, OnlyUntintedCopiesOfOpaquePicturesSkipBlending) {
    const Color4B red{255, 0, 0, 255};
    const auto opaque = pictureOf(2, 1, {red, red});
    // Opaque but for its last texel, so that a picture judged by part of it shows.
    const auto lastHalfClear = pictureOf(3, 1, {red, red, {0, 255, 0, 128}});
    struct Case {
        const char* what;
        const Texture& picture;
        int w;
        Color4B colour;
        Color4B expected;  // the last pixel of the copy, over blue
    };
    const Case cases[] = {
        {"opaque, untinted", *opaque, 2, kWhite, red},
        {"opaque, tinted", *opaque, 2, {128, 128, 128, 255}, {128, 0, 0, 255}},
        {"opaque, faded, scaled", *opaque, 4, {255, 255, 255, 128}, {128, 0, 127, 255}},
        {"one texel half clear", *lastHalfClear, 3, kWhite, {0, 128, 127, 255}},
    };
    for (const Case& c : cases) {
        renderer->beginFrame(kBlue);
        copy(c.picture, 2, 2, c.w, 1, false, false, c.colour);
        EXPECT_TRUE(near(frame().pixels[2 * kSize + 2 + c.w - 1], c.expected, 2)) << c.what;
    }
}

TEST_F(renderCopies, OpaqueRowsOfAPictureWithSoftEdgesLandWhereTheWholeCopyPutsThem) {
    // Twelve rows: the first and the last half clear, each opaque row its own colour.
    std::vector<Color4B> texels;
    for (int y = 0; y < 12; ++y) {
        const Color4B row = y == 0 || y == 11 ? Color4B{0, 255, 0, 128}
                                              : Color4B{Uint8(20 * y), 0, Uint8(200 - 10 * y), 255};
        texels.insert(texels.end(), 3, row);
    }
    const auto picture = pictureOf(3, 12, texels);
    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
        renderer->beginFrame(kBlue);
        copy(*picture, 3, 2, 3, 12);
        const FrameImage image = frame();
        for (int y = 0; y < 12; ++y) {
            const Color4B want = y == 0 || y == 11 ? Color4B{0, 128, 127, 255} : texels[y * 3];
            EXPECT_TRUE(near(image.pixels[(2 + y) * kSize + 4], want, 2)) << "row " << y;
        }
        EXPECT_TRUE(same(image.pixels[1 * kSize + 4], kBlue));
        EXPECT_TRUE(same(image.pixels[14 * kSize + 4], kBlue));
    }
}

TEST_F(renderCopies, TrianglesAfterAnOpaqueCopyStillBlend) {
    const auto opaque =
        pictureOf(2, 2, {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}});
    copy(*opaque, 0, 0, 2, 2);  // copied without blending
    // The same picture, half faded, as one triangle (no quad): drawn by SDL's triangles.
    const Color4B half{255, 255, 255, 128};
    const Vertex triangle[3] = {
        {{8, 0}, {0, 1}, half}, {{16, 0}, {1, 1}, half}, {{16, 8}, {1, 0}, half}};
    renderer->drawTriangles(opaque.get(), triangle);
    const FrameImage image = frame();
    EXPECT_TRUE(same(image.pixels[0], {255, 0, 0, 255}));
    EXPECT_TRUE(near(image.pixels[15 * kSize + 15], {128, 0, 127, 255}, 2));
}

}  // namespace
