/*
 * Runs a texture cache over PNG files written to a test folder that serves as its only content
 * root. Lookups by name share one object until it is removed or cleared, and failed lookups give
 * null.
 */
#include <gtest/gtest.h>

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
    EXPECT_EQ(cache.get("a.png"), first);

    cache.remove("a.png");
    auto reloaded = cache.get("a.png");
    ASSERT_NE(reloaded, nullptr);
    // The test still holds first, so the reloaded texture cannot land at the same address and the
    // pointer comparison means something.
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

    // The repeated missing name checks that a second lookup after a failure also gives null.
    for (const char* name : {"missing.png", "missing.png", "broken.png", "", "../a.png"}) {
        EXPECT_EQ(cache.get(name), nullptr) << name;
    }
    // A picture that appears later (a download) is found then.
    folder.writePng("missing.png", 1, 1, {engine::Color4B{}});
    EXPECT_NE(cache.get("missing.png"), nullptr);
}

}  // namespace
