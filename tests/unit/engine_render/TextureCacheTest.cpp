/*
 * Runs the texture cache against real files: a test fills a fresh folder, makes it the content
 * root of a Files, and asks a TextureCache built on that for pictures by name. What comes back is
 * judged in two steps, first the size known from get(), then the pixels reached through surface().
 * Folder, files and cache are declared in that order, so they are destroyed in reverse and the
 * folder outlasts its users.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderTestFolder.h"
#include "engine/files/Files.h"
#include "engine/render/TextureCache.h"

namespace {

TEST(renderTextureCache, SharesOneTexturePerNameAndForgetsOnRemove) {
    RenderTestFolder folder;
    folder.writePng("a.png", 3, 2, std::vector<engine::Color4B>(6));
    engine::Files files;
    files.addContentRoot(folder.path().string());
    engine::TextureCache cache(files);

    auto first = cache.get("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    // Compares pointers, so an equal picture loaded a second time would fail.
    EXPECT_EQ(cache.get("a.png"), first);

    cache.remove("a.png");
    auto reloaded = cache.get("a.png");
    ASSERT_NE(reloaded, nullptr);
    // `first` is still held here, so its address can't be reused and a different pointer proves a
    // new texture.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(first->width(), 3) << "a removed texture lives on with whoever holds it";

    cache.clear();
    EXPECT_NE(cache.get("a.png"), reloaded);
}

TEST(renderTextureCache, MissingOrBrokenPicturesGiveNull) {
    RenderTestFolder folder;
    folder.writeText("broken.png", "not a picture");
    engine::Files files;
    files.addContentRoot(folder.path().string());
    engine::TextureCache cache(files);

    // The repeated name asks again after a miss; the last one climbs out of the content root.
    for (const char* name : {"missing.png", "missing.png", "broken.png", "", "../a.png"}) {
        EXPECT_EQ(cache.get(name), nullptr) << name;
    }
    // A picture that appears later (a download) is found then.
    folder.writePng("missing.png", 1, 1, {engine::Color4B{}});
    // A cache that remembered the earlier misses would still give null here.
    EXPECT_NE(cache.get("missing.png"), nullptr);
}

// The cache reads a PNG's header at once and its pixels on their first use.
TEST(renderTextureCache, PngPixelsDecodedOnFirstUseAreTheFile) {
    RenderTestFolder folder;
    // Half-clear green would read 128 instead of 255 if colours were multiplied by alpha, and the
    // last texel keeps its colour under alpha 0.
    const std::vector<engine::Color4B> pixels{
        {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {9, 8, 7, 0}};
    folder.writePng("a.png", 2, 2, pixels);
    engine::Files files;
    files.addContentRoot(folder.path().string());
    engine::TextureCache cache(files);
    auto picture = cache.get("a.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_FALSE(picture->opaque());

    SDL_Surface* surface = picture->surface();
    ASSERT_NE(surface, nullptr);
    // RGBA32 means bytes in the order r, g, b, a on any machine, which the indices below rely on.
    ASSERT_EQ(surface->format->format, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 4; ++i) {
        // Rows are `pitch` bytes apart, which may be more than 2 * 4; i = 3 reads row 1, column 1,
        // at pitch + 4.
        const auto* p =
            static_cast<const Uint8*>(surface->pixels) + (i / 2) * surface->pitch + (i % 2) * 4;
        EXPECT_EQ(p[0], pixels[i].r) << i;
        EXPECT_EQ(p[1], pixels[i].g) << i;
        EXPECT_EQ(p[2], pixels[i].b) << i;
        EXPECT_EQ(p[3], pixels[i].a) << i;
    }
}

TEST(renderTextureCache, JpegIsSizedByItsFrameHeaderAndDecodedOnFirstUse) {
    RenderTestFolder folder;
    // Neither side is a multiple of JPEG's 8-pixel blocks, so a size rounded up to 40 x 24 would
    // show.
    SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(drawn, nullptr);
    SDL_FillRect(drawn, nullptr, SDL_MapRGBA(drawn->format, 30, 160, 90, 255));
    ASSERT_EQ(IMG_SaveJPG(drawn, folder.file("a.jpg").c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(drawn);
    engine::Files files;
    files.addContentRoot(folder.path().string());
    engine::TextureCache cache(files);

    auto picture = cache.get("a.jpg");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 37);
    EXPECT_EQ(picture->height(), 21);
    EXPECT_TRUE(picture->opaque());
    const auto* texel = static_cast<const Uint8*>(picture->surface()->pixels);
    // JPEG is lossy, hence the tolerance even for a single flat colour.
    EXPECT_NEAR(texel[1], 160, 6) << "the file's pixels";
}

TEST(renderTextureCache, PngCutShortAfterItsHeaderShowsClearAtItsSize) {
    RenderTestFolder folder;
    folder.writePng("whole.png", 5, 3, std::vector<engine::Color4B>(15, {200, 10, 10, 255}));
    std::ifstream whole(folder.file("whole.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    // A PNG's signature takes 8 bytes and its header chunk 25, so 40 bytes keep those 33 and 7
    // more.
    folder.writeText("cut.png", bytes.substr(0, 40));  // the header and part of what follows
    engine::Files files;
    files.addContentRoot(folder.path().string());
    engine::TextureCache cache(files);

    auto cut = cache.get("cut.png");
    ASSERT_NE(cut, nullptr) << "laid out by its header";
    EXPECT_EQ(cut->width(), 5);
    EXPECT_EQ(cut->height(), 3);
    SDL_Surface* surface = cut->surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 5);
    EXPECT_EQ(surface->h, 3);
    // Byte 3 is the first texel's alpha, 255 in the whole file.
    EXPECT_EQ(static_cast<const Uint8*>(surface->pixels)[3], 0) << "clear, not garbage";
    EXPECT_FALSE(cut->opaque());
}

}  // namespace
