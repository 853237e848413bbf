#include <gtest/gtest.h>

#include "engine/render/TextLines.h"

namespace {

// Ten pixels a character (UTF-8 continuation bytes count nothing).
int tenPerCharacter(const std::string& s) {
    int n = 0;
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

}  // namespace
