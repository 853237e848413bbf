/*
 * Loads sprite sheets from a content folder that each test fills, and checks the frames that come
 * out or the refusal of a bad sheet. A test writes a plist and its picture, SpriteFrameCache finds
 * them through Files and takes the picture from TextureCache, and the frames are then looked up by
 * name. One test skips the folder and hands text straight to the plist parser.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestFolder.h"
#include "engine/files/Files.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheetPlist.h"
#include "engine/render/TextureCache.h"

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The tests here look only at a picture's size, so what its pixels hold does not matter.
std::vector<Color4B> blank(int w, int h) { return std::vector<Color4B>(w * h, Color4B{}); }

// Members are built in the order they are declared: the caches refer to files, and frames also to
// textures, so those must come first. The folder is destroyed last, after everything that reads
// from it. The content root is added once both caches already exist.
class renderSpriteFrames : public ::testing::Test {
  protected:
    renderSpriteFrames() { files.addContentRoot(folder.path().string()); }

    RenderTestFolder folder;
    engine::Files files;
    engine::TextureCache textures{files};
    engine::SpriteFrameCache frames{textures, files};
};

TEST_F(renderSpriteFrames, ReadsFormatTwoWithThePictureBesideThePlist) {
    folder.copyFixture("format2.plist", "sheets/board.plist");
    // The picture lies beside the plist under another name. Looking in the content root or
    // swapping the plist's extension would both miss it, since neither sheet.png nor
    // sheets/board.png exists there.
    folder.writePng("sheets/sheet.png", 64, 32, blank(64, 32));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/board.plist"));

    const engine::SpriteFrame* dice = frames.get("dice1.png");
    const engine::SpriteFrame* arrow = frames.get("arrow.png");
    ASSERT_TRUE(dice && arrow);
    EXPECT_EQ(dice->rect, (Rect{0, 0, 16, 16}));
    EXPECT_FALSE(dice->rotated);
    EXPECT_EQ(dice->name, "dice1.png");
    // A rotated frame keeps its upright size in rect; in the picture it takes up the space with
    // width and height swapped.
    EXPECT_EQ(arrow->rect, (Rect{16, 0, 20, 10}));
    EXPECT_TRUE(arrow->rotated);
    EXPECT_EQ(arrow->offset, (Vec2{1, -2}));
    EXPECT_EQ(arrow->originalSize, (Size{24, 14}));
    EXPECT_EQ(dice->texture, arrow->texture) << "one picture shared by a sheet's frames";
    EXPECT_EQ(dice->texture, textures.get("sheets/sheet.png")) << "and by the texture cache";
    EXPECT_TRUE(frames.has("arrow.png"));
    EXPECT_FALSE(frames.has("sheet.png"));
}

TEST_F(renderSpriteFrames, ReadsFormatThreePreferringTheRealTextureName) {
    folder.copyFixture("format3.plist", "pieces.plist");
    // This is the only picture written, so the sheet loads only if this name is the one chosen.
    folder.writePng("pieces.png", 64, 32, blank(64, 32));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("pieces.plist"));

    const engine::SpriteFrame* coin = frames.get("coin.png");
    const engine::SpriteFrame* star = frames.get("star.png");
    ASSERT_TRUE(coin && star);
    EXPECT_EQ(coin->rect, (Rect{40, 4, 12, 12}));
    EXPECT_EQ(coin->offset, (Vec2{0.5f, 0}));
    EXPECT_EQ(coin->originalSize, (Size{14, 12}));
    EXPECT_FALSE(coin->rotated);
    EXPECT_TRUE(star->rotated);
    EXPECT_EQ(coin->texture->width(), 64);
}

TEST_F(renderSpriteFrames, LoadingASheetTwiceKeepsItsFrames) {
    folder.copyFixture("format2.plist", "board.plist");
    folder.writePng("sheet.png", 64, 32, blank(64, 32));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("board.plist"));
    const engine::SpriteFrame* first = frames.get("dice1.png");
    ASSERT_TRUE(frames.addSpriteFramesWithFile("board.plist"));
    // The pointers themselves are compared: a frame handed out by the first load must stay where
    // it is, or whoever kept it would be left with a stale pointer.
    EXPECT_EQ(frames.get("dice1.png"), first);
}

// Minimal format-2 sheet with one frame "f.png" whose pieces are given.
std::string sheetWith(const std::string& frameDict, const std::string& picture = "p.png") {
    // The frame's keys are pasted in as raw XML, so a case can spoil one of them while the rest of
    // the sheet stays well formed.
    return "<plist><dict><key>frames</key><dict><key>f.png</key><dict>" + frameDict +
           "</dict></dict><key>metadata</key><dict><key>textureFileName</key><string>" + picture +
           "</string></dict></dict></plist>";
}

TEST_F(renderSpriteFrames, MalformedSheetsFailCleanlyAndAddNothing) {
    folder.writePng("p.png", 32, 32, blank(32, 32));
    struct Case {
        const char* what;
        std::string text;
    };
    // The picture is 32 by 32. A 16 by 16 frame at (20, 20) ends at 36 and must be refused. The 16
    // by 8 frame at (0, 20) would end at 28 if upright, but rotated it is 16 tall and ends at 36.
    const Case cases[] = {
        {"empty file", ""},
        {"not XML", "<plist><dict><key>frames</key"},
        {"no plist dictionary", "<plist><array/></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames not a dictionary", "<plist><dict><key>frames</key><string/></dict></plist>"},
        {"frame without a dictionary",
         "<plist><dict><key>frames</key><dict><key>f.png</key><string/></dict></dict></plist>"},
        {"rectangle missing", sheetWith("<key>rotated</key><false/>")},
        {"rectangle short a number", sheetWith("<key>frame</key><string>{{0,0},{16}}</string>")},
        {"rectangle with an extra number",
         sheetWith("<key>frame</key><string>{{0,0},{16,16,16}}</string>")},
        {"rectangle of words", sheetWith("<key>frame</key><string>{{a,b},{c,d}}</string>")},
        {"negative size", sheetWith("<key>frame</key><string>{{0,0},{-4,16}}</string>")},
        {"rotated not a flag",
         sheetWith("<key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key>"
                   "<string>yes</string>")},
        {"offset of one number",
         sheetWith("<key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
                   "<string>{3}</string>")},
        {"frame beyond the picture",
         sheetWith("<key>frame</key><string>{{20,20},{16,16}}</string>")},
        {"rotated frame beyond the picture",
         sheetWith("<key>frame</key><string>{{0,20},{16,8}}</string><key>rotated</key><true/>")},
        {"picture missing",
         sheetWith("<key>frame</key><string>{{0,0},{8,8}}</string>", "nothere.png")},
    };
    for (const Case& c : cases) {
        folder.writeText("bad.plist", c.text);
        // A new cache for each case means that finding f.png could only be the doing of that
        // case's sheet.
        engine::SpriteFrameCache fresh{textures, files};
        EXPECT_FALSE(fresh.addSpriteFramesWithFile("bad.plist")) << c.what;
        EXPECT_FALSE(fresh.has("f.png")) << c.what;
    }
    // A plist that does not exist is refused in the same way as a malformed one.
    EXPECT_FALSE(frames.addSpriteFramesWithFile("never-written.plist"));
}

TEST_F(renderSpriteFrames, AWellFormedMinimalSheetLoads) {
    // The same minimal sheet the failure cases bend, so they fail for their own reason.
    folder.writePng("p.png", 32, 32, blank(32, 32));
    // Rotated, this frame is 8 wide and 12 tall, so it ends at 20 + 12 = 32, exactly on the
    // picture's edge, which is still allowed. With no sourceSize given, the original size comes
    // from the rectangle, before rotation.
    folder.writeText("good.plist", sheetWith("<key>frame</key><string>{{0,20},{12,8}}</string>"
                                             "<key>rotated</key><true/>"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("good.plist"));
    EXPECT_EQ(frames.get("f.png")->originalSize, (Size{12, 8})) << "untrimmed by default";
}

TEST(renderSheetPlist, ParserSurvivesEveryCutOfAValidSheet) {
    const std::string sheet = sheetWith(
        "<key>frame</key><string>{{1.5,2},{3,4}}</string><key>offset</key><string>{-1,2}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{5,6}</string>");
    auto whole = engine::parseSpriteSheetPlist(sheet);
    // The whole sheet must parse first; otherwise the cuts below could fail for a reason other
    // than being cut.
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(whole->frames.at(0).rect, (Rect{1.5f, 2, 3, 4}));
    // The cuts run from the empty text to the sheet without its final ">", and even that last one
    // must fail.
    for (std::size_t cut = 0; cut < sheet.size(); ++cut) {
        // The view is not null-terminated at the cut. A parser that ignored its length would read
        // on into the rest of the sheet and succeed.
        auto parsed = engine::parseSpriteSheetPlist(std::string_view(sheet).substr(0, cut));
        ASSERT_FALSE(parsed) << "cut at " << cut;
        EXPECT_FALSE(parsed.error().empty()) << "cut at " << cut;
    }
}

}  // namespace
