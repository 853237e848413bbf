/*
 * Shortens UTF-8 text by counting only the bytes that start a character.
 */
#include "app/DisplayName.h"

namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string cutName(const std::string& utf8, std::size_t characters, const std::string& suffix) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (isContinuationByte(static_cast<unsigned char>(utf8[i]))) continue;
        // Cuts only on meeting one character too many, so a name of exactly the limit stays whole,
        // without the suffix.
        if (seen == characters) return utf8.substr(0, i) + suffix;
        ++seen;
    }
    return utf8;
}
