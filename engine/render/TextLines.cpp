/*
 * Cuts UTF-8 text for drawing: into lines that fit a width, into characters as a reader sees them,
 * and into runs that share a font and a direction. Everything above the byte level steps through
 * text with nextCharacter, which looks ahead one code point at a time, so wrapping, counting and
 * trimming agree on where a character ends. Fonts stay outside: the caller passes in one function
 * that measures text and another that picks a font for a code point. No state is kept between
 * calls.
 */
#include "engine/render/TextLines.h"

#include <cstddef>
#include <utility>

namespace engine {

namespace {

// Cuts a word into pieces that fit, whole characters each, at least one character a piece.
std::vector<std::string> breakWord(const std::string& word, int maxWidth,
                                   const MeasureText& measure) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t next = nextCharacter(word, i);
        std::string candidate = piece + word.substr(i, next - i);
        // The test for an empty piece lets a single character wider than maxWidth stand alone;
        // without it an empty piece would be pushed first.
        if (!piece.empty() && measure(candidate) > maxWidth) {
            pieces.push_back(piece);
            piece = word.substr(i, next - i);
        } else {
            piece = std::move(candidate);
        }
        i = next;
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// Fills lines greedily: a word joins the current line if the two measured together fit, otherwise
// the line is closed and the word starts the next one.
void wrapParagraph(const std::string& paragraph, int maxWidth, const MeasureText& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t i = 0;
    // The bound includes size() so that an empty paragraph or a trailing space takes one last
    // harmless turn; i then becomes size() + 1 and the loop ends.
    while (i <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', i);
        if (space == std::string::npos) space = paragraph.size();
        std::string word = paragraph.substr(i, space - i);
        i = space + 1;
        // Two spaces in a row give an empty word, so repeated, leading and trailing spaces vanish
        // from wrapped text.
        if (word.empty()) continue;

        std::string candidate = line.empty() ? word : line + " " + word;
        if (measure(candidate) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (measure(word) <= maxWidth) {
            line = word;
            continue;
        }
        // The last piece stays open as the current line, so the next word can follow it. The word
        // isn't empty here, hence there is at least one piece for back().
        auto pieces = breakWord(word, maxWidth, measure);
        for (std::size_t p = 0; p + 1 < pieces.size(); ++p) lines.push_back(pieces[p]);
        line = pieces.back();
    }
    // Also pushed when empty, which keeps blank lines in the text.
    lines.push_back(line);
}

}  // namespace

// Each failure emits one U+FFFD and moves on by one byte, not by the length the lead byte
// promised, so good text after a broken sequence survives: E2 41 42 becomes U+FFFD, 'A', 'B'.
std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    constexpr char32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or a lead that UTF-8 doesn't have.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. C3 A9 gives 3, then (3 << 6) | 0x29 = U+00E9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(utf8[i + k]);
            if ((byte & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (byte & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length. It rejects overlong
        // forms such as C0 80, which would otherwise decode to 0.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Doesn't check its input, so surrogates or values above U+10FFFF must be kept out by the caller;
// decodeUtf8 yields neither. U+20AC becomes E2 82 AC.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

bool inRange(char32_t cp, char32_t first, char32_t last) { return cp >= first && cp <= last; }

// Drawn together with the character before it.
bool modifiesPrevious(char32_t cp) {
    return inRange(cp, 0x0300, 0x036F) || inRange(cp, 0x0610, 0x061A) ||
           inRange(cp, 0x064B, 0x065F) || cp == 0x0670 || inRange(cp, 0x1AB0, 0x1AFF) ||
           inRange(cp, 0x1DC0, 0x1DFF) || inRange(cp, 0x20D0, 0x20FF) ||
           inRange(cp, 0xFE00, 0xFE0F) || inRange(cp, 0xFE20, 0xFE2F) || cp == 0x200D ||
           inRange(cp, 0x1F3FB, 0x1F3FF) || inRange(cp, 0xE0020, 0xE007F) ||
           inRange(cp, 0xE0100, 0xE01EF);
}

bool isRightToLeft(char32_t cp) {
    return inRange(cp, 0x0590, 0x08FF) || inRange(cp, 0xFB1D, 0xFDFF) ||
           inRange(cp, 0xFE70, 0xFEFF);
}

// The code point at `offset` and where the next one starts; a malformed byte is U+FFFD.
char32_t codePointAt(const std::string& utf8, std::size_t offset, std::size_t& next) {
    next = offset + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    // The slice is a lead byte with all continuation bytes behind it. If it decodes to more than
    // one code point it was malformed, and the step shrinks to one byte, as in decodeUtf8.
    const std::u32string decoded = decodeUtf8(utf8.substr(offset, next - offset));
    if (decoded.size() != 1) {
        next = offset + 1;
        return 0xFFFD;
    }
    return decoded[0];
}

bool isRegionalIndicator(char32_t cp) { return inRange(cp, 0x1F1E6, 0x1F1FF); }

}  // namespace

std::size_t nextCharacter(const std::string& utf8, std::size_t offset) {
    if (offset >= utf8.size()) return utf8.size();
    std::size_t next = 0;
    const char32_t first = codePointAt(utf8, offset, next);
    bool joined = false;
    bool flagHalf = isRegionalIndicator(first);
    // Absorbs code points while they belong to the first one. A person, a skin tone, U+200D and a
    // rocket make one character: the tone and the joiner modify what precedes them, and the joiner
    // pulls in the rocket.
    while (next < utf8.size()) {
        std::size_t after = 0;
        const char32_t cp = codePointAt(utf8, next, after);
        const bool pairsFlag = flagHalf && isRegionalIndicator(cp);
        if (!modifiesPrevious(cp) && !joined && !pairsFlag) break;
        joined = cp == 0x200D;
        // A flag is exactly two indicators, so four in a row count as two flags.
        flagHalf = false;
        next = after;
    }
    return next;
}

std::size_t countCharacters(const std::string& utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); i = nextCharacter(utf8, i)) ++count;
    return count;
}

std::string firstCharacters(const std::string& utf8, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t seen = 0; seen < characters && end < utf8.size(); ++seen)
        end = nextCharacter(utf8, end);
    return utf8.substr(0, end);
}

std::size_t lastCharacterStart(const std::string& utf8) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < utf8.size(); i = nextCharacter(utf8, i)) last = i;
    return last;
}

// Groups neighbouring characters with equal font and direction, then merges right-to-left words
// across the spaces between them.
std::vector<TextRun> splitIntoRuns(const std::string& utf8, const ChooseFont& choose) {
    std::vector<TextRun> runs;
    // Malformed bytes reach no font: they are drawn as U+FFFD.
    const std::string text = encodeUtf8(decodeUtf8(utf8));
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = nextCharacter(text, i);
        // The first code point alone decides font and direction for the whole character; its
        // modifiers follow it.
        std::size_t ignored = 0;
        const char32_t cp = codePointAt(text, i, ignored);
        const std::string character = text.substr(i, end - i);
        i = end;
        const bool space = cp == U' ' || cp == U'\t' || cp == 0x00A0 || cp == 0x3000;
        // Spaces keep the style's own font and width, whatever surrounds them.
        TextRun run{space ? 0 : choose(cp), character, isRightToLeft(cp)};
        if (!runs.empty() && runs.back().font == run.font &&
            runs.back().rightToLeft == run.rightToLeft) {
            runs.back().text += character;
        } else {
            runs.push_back(std::move(run));
        }
    }
    // Words of one right-to-left phrase are shaped together, so that they keep their order.
    for (std::size_t i = 1; i + 1 < runs.size();) {
        const bool onlySpaces = runs[i].text.find_first_not_of(' ') == std::string::npos;
        if (onlySpaces && runs[i - 1].rightToLeft && runs[i + 1].rightToLeft &&
            runs[i - 1].font == runs[i + 1].font) {
            // The index stays put after a merge, because the grown run may take in the next space
            // and word too: word, space, word, space, word shrinks from five runs to one.
            runs[i - 1].text += runs[i].text + runs[i + 1].text;
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i),
                       runs.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else {
            ++i;
        }
    }
    return runs;
}

std::vector<std::string> breakIntoLines(const std::string& utf8, int maxWidth,
                                        const MeasureText& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last '\n' is a line even when empty, so "a\n" gives "a" and "", and empty
    // input gives one empty line. Callers can count on at least one line.
    while (true) {
        std::size_t end = utf8.find('\n', start);
        std::string paragraph =
            utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0) {
            wrapParagraph(paragraph, maxWidth, measure, lines);
        } else {
            lines.push_back(paragraph);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
