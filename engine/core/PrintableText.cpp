/*
 * Copies text into a new string, keeping printable ASCII and multi-byte UTF-8 sequences and
 * spelling other bytes in hex, one at a time.
 */
#include "engine/core/PrintableText.h"

#include <cstdio>

namespace engine {
namespace {

// Length of the valid UTF-8 sequence starting at text[at], 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // Continuation bytes, 0xc0, 0xc1 and anything above 0xf4 cannot start a UTF-8 sequence, so
    // they end in the 0 case.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string printableText(std::string_view text, std::size_t longest) {
    std::string out;
    std::size_t at = 0;
    // The limit counts input bytes and is tested only where a character starts, so none is split:
    // with longest 80, a three-byte letter at 79 is kept and ends at 82.
    while (at < text.size() && at < longest) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(static_cast<char>(byte));
            ++at;
            continue;
        }
        if (const std::size_t length = utf8Length(text, at); length != 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
        ++at;
    }
    if (at < text.size()) out += "...";
    return out;
}

}  // namespace engine
