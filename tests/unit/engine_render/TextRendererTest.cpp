/*
 * Renders strings to textures with TextRenderer and judges the result by its size and its pixels,
 * as no reference pictures are kept. A test fills in a TextStyle, calls render and passes the
 * texture to helpers that find the inked area, look for a colour or compare two drawings. The
 * later tests cover characters that the main font lacks, and these depend on which fonts are
 * installed on the machine.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/Files.h"
#include "engine/render/TextRenderer.h"

using engine::Color4B;
using engine::HAlign;
using engine::TextStyle;
using engine::VAlign;

namespace {

// The path is absolute because the fixture's files have no content root to look under.
constexpr const char* kSystemFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

// Reads four bytes a pixel in r, g, b, a order. Nothing checks x and y, so they must lie inside
// the texture.
Color4B pixelOf(const engine::Texture& t, int x, int y) {
    const auto* p =
        static_cast<const std::uint8_t*>(t.surface()->pixels) + y * t.surface()->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The bounds are inclusive pixel positions. They start out inverted so that the first inked pixel
// replaces all four, and right stays -1 when there is none, which is what any() tests.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

Ink inkOf(const engine::Texture& t) {
    Ink ink;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            // Pixels less than about half covered are skipped, so the soft edge of a glyph does
            // not widen its bounds.
            if (pixelOf(t, x, y).a < 128) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The match is exact, alpha included, so it takes at least one fully covered pixel to find an
// opaque colour.
bool contains(const engine::Texture& t, Color4B wanted) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            if (pixelOf(t, x, y) == wanted) return true;
        }
    }
    return false;
}

class renderText : public ::testing::Test {
  protected:
    TextStyle style(float size = 24) {
        TextStyle s;
        s.fontFile = kSystemFont;
        s.size = size;
        return s;
    }

    engine::Files files;  // no content roots: the game font is not there either
    engine::TextRenderer text{files};
};

TEST_F(renderText, OutlineGrowsTheTextureAndLiesUnderTheFill) {
    TextStyle plain = style();
    plain.color = {255, 0, 0, 255};
    auto without = text.render(plain, "Ludo");

    TextStyle outlined = plain;
    outlined.outlineColor = {0, 0, 255, 255};
    outlined.outlineWidth = 3;
    auto with = text.render(outlined, "Ludo");

    ASSERT_TRUE(without && with);
    // An outline of 3 adds that much on both sides, so each dimension grows by 6.
    EXPECT_EQ(with->width(), without->width() + 6);
    EXPECT_EQ(with->height(), without->height() + 6);
    EXPECT_TRUE(contains(*with, {255, 0, 0, 255})) << "the fill is drawn over the outline";
    EXPECT_TRUE(contains(*with, {0, 0, 255, 255}));
    EXPECT_FALSE(contains(*without, {0, 0, 255, 255}));
}

TEST_F(renderText, BoldThickensTheGlyphs) {
    TextStyle bold = style();
    bold.bold = true;
    auto thin = text.render(style(), "Ludo");
    auto thick = text.render(bold, "Ludo");
    // Counts the pixels that are at least half covered, as a measure of how heavy the strokes are.
    auto count = [](const engine::Texture& t) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) n += pixelOf(t, x, y).a >= 128;
        return n;
    };
    // Bold must add more than a tenth: for 1000 inked pixels in the thin text, at least 1101 in
    // the bold. The multiplication comes first, so the integer division loses almost nothing.
    EXPECT_GT(count(*thick), count(*thin) * 11 / 10);
}

TEST_F(renderText, AWidthWrapsTheTextIntoSeveralLines) {
    auto oneLine = text.render(style(), "Ag");
    TextStyle boxed = style();
    // The width is fixed at 100, and a height of 0 lets the texture grow with the number of lines.
    boxed.dimensions = {100, 0};
    auto wrapped = text.render(boxed, "Roll the dice and race home");

    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_EQ(wrapped->width(), 100);
    // Asks for about three lines with a tenth to spare, as lines may sit closer together than the
    // height of a one-line texture. For a line of 30 pixels the least height is 81.
    EXPECT_GE(wrapped->height(), 3 * oneLine->height() * 9 / 10);
    Ink ink = inkOf(*wrapped);
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, 99);
}

TEST_F(renderText, AlignsInsideAFixedBox) {
    struct Case {
        HAlign h;
        VAlign v;
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    // Each row says which edges the ink must be close to. Centred text must be close to none of
    // them, so the false entries are checked as strictly as the true ones.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, true, false, true, false},
        {HAlign::Right, VAlign::Bottom, false, true, false, true},
        {HAlign::Center, VAlign::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        TextStyle boxed = style();
        boxed.dimensions = {300, 200};
        boxed.hAlign = c.h;
        boxed.vAlign = c.v;
        auto t = text.render(boxed, "Hi");
        ASSERT_EQ(t->width(), 300);
        ASSERT_EQ(t->height(), 200);
        Ink ink = inkOf(*t);
        ASSERT_TRUE(ink.any());
        // The margin leaves room for the blank space a font keeps around its glyphs. Near the
        // right edge means beyond column 288, near the bottom beyond row 188.
        const int margin = 12;
        EXPECT_EQ(ink.left < margin, c.nearLeft) << ink.left;
        EXPECT_EQ(ink.right > 300 - margin, c.nearRight) << ink.right;
        EXPECT_EQ(ink.top < margin, c.nearTop) << ink.top;
        EXPECT_EQ(ink.bottom > 200 - margin, c.nearBottom) << ink.bottom;
    }
}

TEST_F(renderText, UnknownFontFallsBackToTheComicFont) {
    TextStyle unknown = style();
    unknown.fontFile = "no-such-font.ttf";
    auto fallback = text.render(unknown, "Six!");
    auto comic = text.render(style(), "Six!");
    ASSERT_TRUE(fallback && comic);
    // Equal sizes for the same text are the sign that both styles ended up with the same font.
    EXPECT_EQ(fallback->width(), comic->width());
    EXPECT_EQ(fallback->height(), comic->height());
    EXPECT_TRUE(inkOf(*fallback).any());
}

TEST_F(renderText, EmptyTextIsOneTransparentPixel) {
    auto t = text.render(style(), "");
    // Empty text still gives a real texture, so it needs no null case of its own.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(pixelOf(*t, 0, 0).a, 0);
}

TEST_F(renderText, SizeScalesTheText) {
    auto small = text.render(style(12), "Ludo");
    auto large = text.render(style(48), "Ludo");
    // The size grows by 48 / 12 = 4; asking for more than 3 leaves room for rounding to whole
    // pixels.
    EXPECT_GT(large->height(), small->height() * 3);
    EXPECT_GT(large->width(), small->width() * 3);
}

// --- Characters the game font lacks -----------------------------------------------------------

constexpr const char* kEmoji = "\xF0\x9F\x98\x80";           // U+1F600
constexpr const char* kArabic = "\xD8\xB9\xD9\x84\xD9\x8A";  // "Ali"
constexpr const char* kCjk = "\xE4\xB8\xAD\xE6\x96\x87";     // two CJK letters
// No installed font has this private-use character: it draws the font's box.
constexpr const char* kNobodysCharacter = "\xF4\x8F\xBF\xBD";  // U+10FFFD

// The string is appended as a whole, so a character of several bytes is repeated intact.
std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// True when the two drawings differ in more than a few pixels' coverage.
bool drawnDifferently(const engine::Texture& a, const engine::Texture& b) {
    // Drawings of different sizes count as different, which also keeps the loop below inside both
    // textures.
    if (a.width() != b.width() || a.height() != b.height()) return true;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Only coverage is compared. A small change in alpha, such as a shifted soft edge,
            // does not count.
            if (std::abs(pixelOf(a, x, y).a - pixelOf(b, x, y).a) > 64) ++differing;
        }
    }
    // More than a fiftieth of the pixels must differ: in a 40 by 30 texture, 24 are tolerated and
    // 25 are not.
    return differing > a.width() * a.height() / 50;
}

bool hasColour(const engine::Texture& t) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            Color4B p = pixelOf(t, x, y);
            // Black, white and grey have three equal channels, so a channel far from blue marks a
            // real colour. Faint pixels are left out.
            if (p.a > 200 && (std::abs(p.r - p.b) > 60 || std::abs(p.g - p.b) > 60)) return true;
        }
    }
    return false;
}

TEST_F(renderText, EachCharacterIsDrawnByTheFirstFontThatHasIt) {
    struct Case {
        char32_t character;
        const char* fontPart;
    };
    // The expected text is only part of the path, so the folder does not matter. The table also
    // fixes an order: a character that several fonts could draw goes to the earliest of them, and
    // one that none has goes back to the style's own font.
    const Case cases[] = {
        {U'A', "ComicNeue-Bold"},
        {0xEB, "ComicNeue-Bold"},     // the accents the game font has stay in it
        {0x1F600, "NotoColorEmoji"},  // colour emoji before any black-and-white symbols
        {0x0639, "DejaVuSans-Bold"},  // Arabic
        {0x4E2D, "DroidSansFallback"},
        {0x10FFFD, "ComicNeue-Bold"},  // nobody has it: the game font's own box
    };
    for (const Case& c : cases) {
        EXPECT_NE(text.fontFileFor(style(), c.character).find(c.fontPart), std::string::npos)
            << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
    }
}

TEST_F(renderText, NamesInOtherScriptsAndEmojiDrawGlyphsNotBoxes) {
    struct Case {
        const char* text;
        int characters;
    };
    const Case cases[] = {{kEmoji, 1}, {kArabic, 3}, {kCjk, 2}};
    for (const Case& c : cases) {
        auto drawn = text.render(style(30), c.text);
        // The same number of missing characters gives the row of boxes that the text would turn
        // into if no font had its letters.
        auto boxes = text.render(style(30), repeated(kNobodysCharacter, c.characters));
        // A blank drawing would also differ from the boxes, so ink is asked for separately.
        EXPECT_TRUE(inkOf(*drawn).any()) << c.text;
        EXPECT_TRUE(drawnDifferently(*drawn, *boxes)) << c.text;
    }
}

TEST_F(renderText, EmojiKeepTheirColoursAndTheLineHeight) {
    TextStyle outlined = style(30);
    outlined.outlineColor = {124, 61, 11, 255};
    outlined.outlineWidth = 2;
    auto latin = text.render(outlined, "Zoe");
    auto withEmoji = text.render(outlined, std::string("Zoe ") + kEmoji);
    EXPECT_TRUE(hasColour(*withEmoji));
    EXPECT_FALSE(hasColour(*text.render(style(30), "Zoe")));
    // The emoji font's one large bitmap size is brought down to the text's size.
    EXPECT_LE(withEmoji->height(), latin->height() + 2);
    // Zoe, a space and one emoji must stay under three times the width of Zoe, which an emoji left
    // at its full bitmap size could exceed.
    EXPECT_LT(withEmoji->width(), latin->width() * 3);
}

TEST_F(renderText, MixedNameIsMeasuredAsTheSumOfItsPieces) {
    const std::string name = std::string("Zo\xC3\xAB ") + kEmoji + " " + kArabic + " " + kCjk;
    auto whole = text.render(style(30), name);
    // The parts below repeat the name in order, spaces included, so their widths should add up to
    // that of the whole.
    int pieces = 0;
    for (const std::string& part :
         {std::string("Zo\xC3\xAB "), std::string(kEmoji), std::string(" "), std::string(kArabic),
          std::string(" "), std::string(kCjk)}) {
        pieces += text.render(style(30), part)->width();
    }
    // Each texture is a whole number of pixels wide, so rounding may add up over the six pieces.
    EXPECT_NEAR(whole->width(), pieces, 6);
    // This style sets neither a colour nor an outline, so the colour found here comes from the
    // emoji.
    EXPECT_TRUE(hasColour(*whole));
}

}  // namespace
