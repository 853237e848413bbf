/*
 * Checks the text helpers that work on UTF-8 before anything is drawn: breaking text into lines,
 * decoding and encoding, splitting a line into runs by font, and counting or cutting characters as
 * a reader sees them. Most tests walk a table of inputs and expected results. Line breaking and
 * run splitting take a function as an argument, so tenPerCharacter stands in for measuring and
 * threeFonts for choosing a font, and no real font is needed.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLines.h"

namespace {

// Ten pixels a character (UTF-8 continuation bytes count nothing).
int tenPerCharacter(const std::string& s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx; every other byte adds one. "\xC3\xA9" is
    // therefore one character, ten pixels wide.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
}

TEST(renderTextLines, BreaksAtNewlinesAndBetweenWords) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        int width;
        Lines expected;
    };
    // Width 0 sets no limit. "one two" measures 70, so it fits in 70 but not in 69. Double spaces
    // shrink to one even where nothing wraps, and an empty line between newlines is kept. A word
    // too wide for a line starts on a new one and is cut into pieces, and a single character wider
    // than the line still gets a line to itself.
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one\ntwo\r\n\nthree", 0, {"one", "two", "", "three"}},
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 69, {"one", "two", "three"}},
        {"one  two", 1000, {"one two"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"ab abcdefgh cd", 40, {"ab", "abcd", "efgh", "cd"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 20, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"x", 1, {"x"}},
        {"a\nlong word", 40, {"a", "long", "word"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::breakIntoLines(c.text, c.width, tenPerCharacter), c.expected)
            << '"' << c.text << "\" in " << c.width;
    }
}

TEST(renderTextLines, DecodesCharactersAndReadsMalformedBytesAsReplacements) {
    struct Case {
        std::string utf8;
        std::u32string expected;
    };
    // A malformed sequence gives one replacement for each of its bytes: two for the overlong '/',
    // three for the surrogate. In the "a\xFF\x62" case the b is written as \x62 because a plain b
    // is a hex digit and would be read as part of the \xFF escape.
    const Case cases[] = {
        {"Zo\xC3\xAB", U"Zo\u00EB"},
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"\xE4\xB8\xAD", U"\u4E2D"},
        {"a\xFF\x62", U"a\uFFFDb"},               // a byte that starts nothing
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // an overlong '/'
        {"\xE4\xB8", U"\uFFFD\uFFFD"},            // cut short
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::decodeUtf8(c.utf8), c.expected) << c.utf8;
    }
    // The text holds characters of one, two, three and four bytes, so each length of encoding is
    // used.
    EXPECT_EQ(engine::encodeUtf8(U"Zo\u00EB \U0001F600 \u4E2D"),
              "Zo\xC3\xAB \xF0\x9F\x98\x80 \xE4\xB8\xAD");
}

// A chain of three fonts: 0 has ASCII, 1 has Arabic, 2 has everything else.
int threeFonts(char32_t c) {
    // The answer depends on the code point alone: a combining accent or a joiner gets font 2 and a
    // space gets font 0. Keeping these with their neighbours is thus the work of splitIntoRuns,
    // not of this function.
    if (c < 0x80) return 0;
    if (c >= 0x0600 && c <= 0x06FF) return 1;
    return 2;
}

TEST(renderTextLines, SplitsALineIntoRunsGlyphByGlyph) {
    struct Piece {
        int font;
        std::string text;
        bool rightToLeft;
        // The operator belongs to Piece, so the expected piece has to stand on the left of the
        // comparison.
        bool operator==(const engine::TextRun& run) const {
            return font == run.font && text == run.text && rightToLeft == run.rightToLeft;
        }
    };
    struct Case {
        std::string line;
        std::vector<Piece> expected;
    };
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string thumbsUpDark = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBF";
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
    const std::string ali = "\xD8\xB9\xD9\x84\xD9\x8A";
    const std::string hasan = "\xD8\xAD\xD8\xB3\xD9\x86";
    // The chooser would send the accent U+0301 to font 2, yet it must stay in font 0 with its e.
    // Likewise the space between two Arabic words joins their run in font 1, while a space before
    // Latin text goes with the Latin.
    const Case cases[] = {
        {"Ana", {{0, "Ana", false}}},
        {"Zo\xC3\xAB", {{0, "Zo", false}, {2, "\xC3\xAB", false}}},
        {"e\xCC\x81", {{0, "e\xCC\x81", false}}},  // a combining accent stays on its letter
        {"Ana " + smile + " Lu", {{0, "Ana ", false}, {2, smile, false}, {0, " Lu", false}}},
        {thumbsUpDark, {{2, thumbsUpDark, false}}},  // the skin tone stays with its hand
        {family, {{2, family, false}}},              // what a joiner joins stays together
        {"\xE2\x9D\xA4\xEF\xB8\x8F", {{2, "\xE2\x9D\xA4\xEF\xB8\x8F", false}}},
        {"Ali " + ali, {{0, "Ali ", false}, {1, ali, true}}},
        // After right-to-left letters a space is left to right, except inside one phrase.
        {ali + " Li", {{1, ali, true}, {0, " Li", false}}},
        {ali + " " + hasan, {{1, ali + " " + hasan, true}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<engine::TextRun> runs = engine::splitIntoRuns(c.line, threeFonts);
        // The sizes must match before the loop, which indexes the expected pieces by the number of
        // runs found.
        ASSERT_EQ(runs.size(), c.expected.size()) << c.line;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_TRUE(c.expected[i] == runs[i]) << c.line << ": run " << i << " is font "
                                                  << runs[i].font << " \"" << runs[i].text << "\"";
        }
    }
}

TEST(renderTextLines, CountsAndCutsCharactersAsAPlayerSeesThem) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string firstTwo;
    };
    const std::string thumbsUpDark = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBF";
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
    const std::string flagIndia = "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB3";
    const std::string eAcute = "e\xCC\x81";
    // A flag is a pair of regional indicators, so six of them in a row count as three characters,
    // and the first two flags take four code points. A malformed byte counts as a character of its
    // own, and asking for two characters of a shorter text gives all of it.
    const Case cases[] = {
        {"Ana", 3, "An"},
        {"Zo\xC3\xAB", 3, "Zo"},
        {eAcute + eAcute + "x", 3, eAcute + eAcute},
        {thumbsUpDark + "A", 2, thumbsUpDark + "A"},
        {family + family, 2, family + family},
        {flagIndia + flagIndia + flagIndia, 3, flagIndia + flagIndia},
        {"\xE2\x9D\xA4\xEF\xB8\x8F!", 2, "\xE2\x9D\xA4\xEF\xB8\x8F!"},
        {"a\xFF", 2, "a\xFF"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::countCharacters(c.text), c.characters) << c.text;
        EXPECT_EQ(engine::firstCharacters(c.text, 2), c.firstTwo) << c.text;
    }
    // The result is a byte offset. The hand and its skin tone take eight bytes but are one
    // character, so it starts at 3 and not at 7, where the skin tone begins.
    EXPECT_EQ(engine::lastCharacterStart("Ana" + thumbsUpDark), 3u);
    EXPECT_EQ(engine::lastCharacterStart(""), 0u);
}

TEST(renderTextLines, NeverBreaksALineInsideACharacter) {
    const std::string thumbsUpDark = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBF";
    // Each hand with its skin tone is two code points and measures 20, more than the 15 allowed. A
    // break by code points would put the tone on its own line; instead the whole character
    // overflows.
    EXPECT_EQ(engine::breakIntoLines(thumbsUpDark + thumbsUpDark, 15, tenPerCharacter),
              (std::vector<std::string>{thumbsUpDark, thumbsUpDark}));
}

}  // namespace
