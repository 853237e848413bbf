/*
 * Reads sprite sheet plists back and checks them against the pictures they describe. One path
 * takes the sheets listed by spriteSheets() from the content files and compares each listed frame,
 * pixel by pixel, with the picture of the same name. The other packs three small canvases in
 * memory and checks the atlas size and the names. Both send the plist through framesOf, which
 * makes expectations of its own about every frame while it parses.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "ContentFiles.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/SpriteSheet.h"

namespace artgen {
namespace {

struct FrameRect {
    int x, y, w, h;
};

// The value that follows <key>name</key> inside a plist <dict>.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // A plist dict holds keys and values as alternating siblings, so the value is the node right
    // after its key, and next_sibling("key") steps over the values.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == name) return key.next_sibling();
    // A null node gives empty text and an empty name in pugixml, so a missing key ends as a failed
    // comparison in the caller and not as a crash.
    return {};
}

std::map<std::string, FrameRect> framesOf(pugi::xml_node root) {
    std::map<std::string, FrameRect> out;
    pugi::xml_node frames = valueOf(root, "frames");
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node dict = key.next_sibling("dict");
        FrameRect r{};
        // "{{2,3},{40,50}}" gives x 2, y 3, w 40 and h 50. Fields that do not parse keep the zero
        // set above.
        std::sscanf(valueOf(dict, "frame").text().get(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w,
                    &r.h);
        EXPECT_STREQ(valueOf(dict, "offset").text().get(), "{0,0}");
        // A plist boolean is an empty element, <true/> or <false/>, so its value is the node's
        // name and its text says nothing.
        EXPECT_STREQ(valueOf(dict, "rotated").name(), "false");
        int sw = 0, sh = 0;
        std::sscanf(valueOf(dict, "sourceSize").text().get(), "{%d,%d}", &sw, &sh);
        // With a zero offset and equal sizes the frame is the whole source picture, untrimmed; the
        // pixel comparison further down relies on that.
        EXPECT_EQ(sw, r.w);
        EXPECT_EQ(sh, r.h);
        // A name that occurs twice replaces its earlier entry, so a duplicate shows up as too
        // small a count in the caller.
        out[key.text().get()] = r;
    }
    return out;
}

// The parameter is an index into spriteSheets().
class artgenSpriteSheets : public ::testing::TestWithParam<size_t> {};

// Each plist names the frames its sheet packs; every frame lies inside the picture, apart from
// the others, and holds exactly the picture of the same name.
TEST_P(artgenSpriteSheets, FramesLieInsideTheirPictureAndMatchThePictureFiles) {
    const SheetContents& sheet = spriteSheets()[GetParam()];
    SCOPED_TRACE(std::string(sheet.plist));
    const std::optional<std::string> text = test::readContent(sheet.plist);
    ASSERT_TRUE(text.has_value());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text->c_str()));
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    EXPECT_EQ(valueOf(metadata, "format").text().as_int(), 2);
    EXPECT_EQ(std::string(valueOf(metadata, "textureFileName").text().get()), sheet.picture);

    const std::optional<Canvas> atlas = test::readContentPicture(sheet.picture);
    ASSERT_TRUE(atlas.has_value());
    int w = 0, h = 0;
    std::sscanf(valueOf(metadata, "size").text().get(), "{%d,%d}", &w, &h);
    EXPECT_EQ(w, atlas->width());
    EXPECT_EQ(h, atlas->height());

    const std::map<std::string, FrameRect> frames = framesOf(root);
    // Together with the lookup of each listed name below, equal counts rule out extra frames in
    // the plist.
    EXPECT_EQ(frames.size(), sheet.frames.size());
    for (const std::string& name : sheet.frames) {
        SCOPED_TRACE(name);
        // Must stop the test here, because frames.at() throws for a name that is absent.
        ASSERT_EQ(frames.count(name), 1u);
        const FrameRect r = frames.at(name);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, atlas->width());
        EXPECT_LE(r.y + r.h, atlas->height());
        for (const auto& [otherName, o] : frames) {
            if (otherName == name) continue;
            // Right and bottom edges are exclusive, so frames that touch count as apart: with r.x
            // 0 and r.w 10, a neighbour at o.x 10 passes and one at 9 needs to be clear
            // vertically.
            const bool apart =
                o.x >= r.x + r.w || o.x + o.w <= r.x || o.y >= r.y + r.h || o.y + o.h <= r.y;
            EXPECT_TRUE(apart) << "overlaps " << otherName;
        }
        const std::optional<Canvas> own = test::readContentPicture(name);
        ASSERT_TRUE(own.has_value());
        // Equal sizes are needed before the loop, which reads both pictures by the frame's width
        // and height.
        ASSERT_EQ(own->width(), r.w);
        ASSERT_EQ(own->height(), r.h);
        int differing = 0;
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                const Canvas::Pixel a = own->pixel(x, y), b = atlas->pixel(r.x + x, r.y + y);
                // Alpha may differ by 1 and each colour by 2. Colour counts only where the
                // picture's own alpha is above 8, so at alpha 8 any colour passes as long as the
                // atlas has alpha 7 to 9.
                if (std::abs(a.a - b.a) > 1 ||
                    (a.a > 8 && (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 ||
                                 std::abs(a.b - b.b) > 2)))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSheets, artgenSpriteSheets, ::testing::Values(0u, 1u));

TEST(artgenSpriteSheetPacking, AtlasIsAPowerOfTwoAndEscapesNames) {
    std::vector<SheetFrame> frames;
    frames.push_back({"a&b.png", Canvas(100, 30)});
    frames.push_back({"c.png", Canvas(70, 90)});
    frames.push_back({"d.png", Canvas(300, 10)});
    const PackedSheet sheet = packSheet("x.png", std::move(frames));
    // v & (v - 1) clears the lowest set bit, which leaves 0 only for a power of two: 512 & 511 is
    // 0, while 300 & 299 is 296. Zero would pass that test too, hence v > 0.
    auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    EXPECT_TRUE(powerOfTwo(sheet.atlas.width()));
    EXPECT_TRUE(powerOfTwo(sheet.atlas.height()));
    // The widest frame is 300, so together with the power of two rule the width is at least 512.
    EXPECT_GE(sheet.atlas.width(), 300);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(sheet.plist.c_str()));
    const auto frameMap = framesOf(doc.child("plist").child("dict"));
    // The parser decodes entities, so the name has to come back with its plain ampersand.
    EXPECT_EQ(frameMap.count("a&b.png"), 1u);
    EXPECT_EQ(frameMap.size(), 3u);
}

}  // namespace
}  // namespace artgen
