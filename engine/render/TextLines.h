#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Width of a piece of text in pixels.
using MeasureText = std::function<int(const std::string&)>;

// The characters of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);
std::string encodeUtf8(const std::u32string& text);

// Characters as a player counts them: a letter or emoji together with what modifies it
// (combining accents, variation selectors, skin tones, what a zero-width joiner joins, the
// second half of a flag). Offsets are in bytes.
std::size_t nextCharacter(const std::string& utf8, std::size_t offset);
std::size_t countCharacters(const std::string& utf8);
// The first `characters` characters, never half of one.
std::string firstCharacters(const std::string& utf8, std::size_t characters);
// Byte offset where the last character begins (0 for empty text).
std::size_t lastCharacterStart(const std::string& utf8);

// A piece of one line drawn with one font of a fallback chain.
struct TextRun {
    int font = 0;
    std::string text;
    bool rightToLeft = false;
};
// The index in the chain of the font that draws a character.
using ChooseFont = std::function<int(char32_t)>;
// Splits one line into runs, glyph by glyph: each character goes to the font chosen for it,
// except what only modifies its neighbour (combining marks, variation selectors, joiners and
// what they join, skin tones), which stays with the character before it. Arabic and Hebrew
// letters make right-to-left runs; spaces are the first font's, left to right, except between
// two words of one right-to-left phrase.
std::vector<TextRun> splitIntoRuns(const std::string& utf8, const ChooseFont& choose);

// Splits UTF-8 text into lines: at every '\n', and, when maxWidth > 0, between words so that
// each line fits; a word wider than maxWidth is broken between characters.
std::vector<std::string> breakIntoLines(const std::string& utf8, int maxWidth,
                                        const MeasureText& measure);

}  // namespace engine
