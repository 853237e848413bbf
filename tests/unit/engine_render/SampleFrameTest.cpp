/*
 * Draws one composed frame with the offscreen SDL renderer, checks a few telling pixels and saves
 * the picture. The helpers build a textured quad and a checkerboard whose marked corner reveals a
 * flipped or turned image. Positions are in design units with y up, two to a pixel, while the
 * pixels read back count from the top left. Reading and saving come after endFrame, once the
 * drawing is complete.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/files/Files.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

using engine::Color4B;
using engine::Vec2;
using engine::Vertex;

namespace {

// Corners around a centre, turned clockwise by `degrees`, the picture upright at 0.
std::vector<Vertex> turnedQuad(Vec2 centre, float w, float h, float degrees, Color4B tint) {
    // Negated because a positive angle turns anticlockwise when y points up.
    float a = -degrees * 3.14159265f / 180;
    auto at = [&](float dx, float dy) {
        return Vec2{centre.x + dx * std::cos(a) - dy * std::sin(a),
                    centre.y + dx * std::sin(a) + dy * std::cos(a)};
    };
    // Texture rows run from the top, so the bottom corners take v = 1 and the top ones v = 0.
    Vertex bl{at(-w / 2, -h / 2), {0, 1}, tint};
    Vertex br{at(w / 2, -h / 2), {1, 1}, tint};
    Vertex tl{at(-w / 2, h / 2), {0, 0}, tint};
    Vertex tr{at(w / 2, h / 2), {1, 0}, tint};
    // Two triangles sharing the diagonal from bottom left to top right.
    return {bl, br, tr, bl, tr, tl};
}

std::shared_ptr<engine::Texture> checker(int size, int cell) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            // Integer division gives the cell's column and row; an even sum is light. With size 64
            // and cell 8 the board is 8 x 8.
            bool light = ((x / cell) + (y / cell)) % 2 == 0;
            bool marker = x < cell && y < cell;  // the picture's top-left cell is red
            row[x * 4 + 0] = marker ? 230 : light ? 240 : 40;
            row[x * 4 + 1] = marker ? 30 : light ? 240 : 40;
            row[x * 4 + 2] = marker ? 30 : light ? 240 : 40;
            row[x * 4 + 3] = 255;
        }
    }
    return engine::Texture::fromSurface(s);
}

// A frame to look at: pictures upright and turned, tinted, clipped, and a label with an
// outline. It is kept in the build folder for anyone checking the renderer by eye.
TEST(renderSampleFrame, DrawsPicturesAndTextTogether) {
    auto renderer = engine::SdlRenderer::createOffscreen(360, 640);
    ASSERT_NE(renderer, nullptr);
    renderer->setViewport({0, 0, 720, 1280}, {360, 640});
    renderer->beginFrame({30, 60, 110, 255});

    auto board = checker(64, 8);
    auto upright = turnedQuad({200, 1000}, 300, 300, 0, {255, 255, 255, 255});
    renderer->drawTriangles(board.get(), upright);
    auto turned = turnedQuad({520, 1000}, 220, 220, 30, {255, 220, 120, 255});
    renderer->drawTriangles(board.get(), turned);

    // Covers x 60 to 660 and y 560 to 760, which is pixel columns 30 to 330 and rows 260 to 360.
    // The quad drawn next is larger on each side.
    renderer->pushClip({60, 560, 600, 200});
    auto wide = turnedQuad({360, 660}, 700, 400, 0, {120, 255, 120, 160});
    renderer->drawTriangles(board.get(), wide);
    renderer->popClip();

    engine::Files files;
    engine::TextRenderer text(files);
    engine::TextStyle style;
    style.size = 64;
    style.color = {255, 210, 40, 255};
    style.outlineColor = {90, 30, 0, 255};
    style.outlineWidth = 4;
    style.dimensions = {600, 0};
    auto label = text.render(style, "Quadrazo, roll a six to start!");
    ASSERT_NE(label, nullptr);
    float w = float(label->width());
    float h = float(label->height());
    auto labelQuad = turnedQuad({360, 280}, w, h, 0, {255, 255, 255, 255});
    renderer->drawTriangles(label.get(), labelQuad);
    renderer->endFrame();

    auto frame = renderer->readPixels();
    ASSERT_TRUE(frame.has_value());
    // This pixel is design point (60, 1140), 10 units in from the left and top edges of the
    // upright board, whose cells are 300 / 8 = 37.5 units wide.
    EXPECT_EQ(frame->at(30, 70), (Color4B{230, 30, 30, 255})) << "marker cell top left";
    // Design point (40, 620) lies inside the wide quad, which starts at x = 10, but left of the
    // clip's edge at 60, so the background must remain.
    EXPECT_EQ(frame->at(20, 330), (Color4B{30, 60, 110, 255})) << "clipped away";
    int inked = 0;
    // The label's centre at y = 280 is pixel row (1280 - 280) / 2 = 500. Its height of h units is
    // h / 2 pixels, so h / 4 on either side.
    for (int y = 500 - int(h / 4); y < 500 + int(h / 4); ++y) {
        // Only the exact fill colour counts, so pixels blended with the outline or the background
        // are left out.
        for (int x = 30; x < 330; ++x) inked += frame->at(x, y) == Color4B{255, 210, 40, 255};
    }
    EXPECT_GT(inked, 200) << "the label's fill shows";

    auto folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderer->saveFrame((folder / "render-sample.png").string()));
}

}  // namespace
