#include "engine/render/TextLines.h"

#include <cstddef>

namespace engine {

namespace {

std::size_t nextCodePoint(const std::string& s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Cuts a word into pieces that fit, whole characters each, at least one character a piece.
std::vector<std::string> breakWord(const std::string& word, int maxWidth,
                                   const MeasureText& measure) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t next = nextCodePoint(word, i);
        std::string candidate = piece + word.substr(i, next - i);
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

void wrapParagraph(const std::string& paragraph, int maxWidth, const MeasureText& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t i = 0;
    while (i <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', i);
        if (space == std::string::npos) space = paragraph.size();
        std::string word = paragraph.substr(i, space - i);
        i = space + 1;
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
        auto pieces = breakWord(word, maxWidth, measure);
        for (std::size_t p = 0; p + 1 < pieces.size(); ++p) lines.push_back(pieces[p]);
        line = pieces.back();
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> breakIntoLines(const std::string& utf8, int maxWidth,
                                        const MeasureText& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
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
