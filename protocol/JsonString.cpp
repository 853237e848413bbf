/*
 * Writes text as a quoted JSON string in one pass; UTF-8 validity is not checked.
 */
#include "protocol/JsonString.h"

#include <cstdint>

namespace protocol {

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up don't compare as negative and get escaped.
        const auto byte = std::uint8_t(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace protocol
