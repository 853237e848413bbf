/*
 * Reads JSON from a text view through one cursor, at_, which the public calls and their private
 * helpers all advance. Callers drive it token by token with consume, readString and readUnsigned,
 * or pass over a value they don't need with skipValue, which recurses through arrays and objects.
 * Whitespace is skipped at the start of a token, so the helpers working inside one assume the
 * cursor is already in place. A failed read does not restore the cursor.
 */
#include "protocol/JsonReader.h"

namespace protocol {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Expects a code point up to 0x10FFFF that is not a surrogate, which readEscape ensures. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Only a view is stored, so the text must outlive the reader.
JsonReader::JsonReader(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

void JsonReader::skipWhitespace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
        ++at_;
}

// A real NUL byte in the text looks the same as the end; neither can start a value, so skipValueAt
// refuses both.
char JsonReader::peek() {
    skipWhitespace();
    return at_ < text_.size() ? text_[at_] : '\0';
}

bool JsonReader::consume(char c) {
    skipWhitespace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
}

bool JsonReader::atEnd() {
    skipWhitespace();
    return at_ == text_.size();
}

std::optional<std::uint32_t> JsonReader::readHex4() {
    // at_ never exceeds the size, so the subtraction cannot wrap.
    if (text_.size() - at_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = text_[at_++];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= std::uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= std::uint32_t(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

bool JsonReader::readEscape(std::string& out) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
    }
    const auto unit = readHex4();
    if (!unit) return false;
    std::uint32_t cp = *unit;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low half with no high half
    // A high half must be followed at once by an escaped low half, because the two together name
    // one code point.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (text_.size() - at_ < 2 || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
        at_ += 2;
        const auto low = readHex4();
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
    }
    appendUtf8(out, cp);
    return true;
}

// The caller guarantees that a byte is left. The lead byte sets how many bytes follow and the
// smallest code point that needs that length. C0 and C1 are refused because they could only encode
// values below 0x80, and F5 upwards because they would pass 0x10FFFF.
bool JsonReader::readRawUtf8(std::string& out) {
    const auto lead = std::uint8_t(text_[at_]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        out += char(lead);
        ++at_;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // The sequence needs extra + 1 bytes, lead included, so having only `extra` left is too few.
    if (text_.size() - at_ <= extra) return false;
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = std::uint8_t(text_[at_ + i]);
        if ((next & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // `min` catches overlong forms: E0 80 80 decodes to 0, below 0x800. The last test refuses
    // surrogates written as raw bytes, such as ED A0 80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.append(text_.substr(at_, extra + 1));
    at_ += extra + 1;
    return true;
}

// Whitespace is skipped only before the opening quote; inside the loop spaces are content. Running
// out of text before the closing quote gives nullopt.
std::optional<std::string> JsonReader::readString() {
    if (!consume('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            return out;
        }
        // Control characters must arrive escaped. The cast keeps bytes from 0x80 up out of this
        // test where char is signed.
        if (std::uint8_t(c) < 0x20) return std::nullopt;
        if (c == '\\') {
            ++at_;
            if (!readEscape(out)) return std::nullopt;
        } else if (!readRawUtf8(out)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> JsonReader::readUnsigned(std::uint64_t max) {
    skipWhitespace();
    const std::size_t start = at_;
    std::uint64_t value = 0;
    while (at_ < text_.size() && isDigit(text_[at_])) {
        const std::uint64_t digit = std::uint64_t(text_[at_] - '0');
        // Tests value * 10 + digit <= max without computing it, so nothing overflows. With max 25
        // and value 2, digit 5 passes as (25 - 5) / 10 = 2, while digit 6 fails as 19 / 10 = 1.
        // The first test keeps max - digit from wrapping.
        if (digit > max || value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++at_;
    }
    const std::size_t digits = at_ - start;
    // "0" is accepted and "07" is not; a minus sign leaves zero digits and fails as well.
    if (digits == 0 || (digits > 1 && text_[start] == '0')) return std::nullopt;
    // Refuses 1.0 and 1e3 too, although their values are whole.
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
        return std::nullopt;
    return value;
}

bool JsonReader::skipNumber() {
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ >= text_.size() || !isDigit(text_[at_])) return false;
    // A leading zero stands alone: for "01" the cursor stops at '1', and the caller fails when it
    // finds no comma, bracket or end there.
    if (text_[at_] == '0') {
        ++at_;
    } else {
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        if (at_ >= text_.size() || !isDigit(text_[at_])) return false;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (at_ >= text_.size() || !isDigit(text_[at_])) return false;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    }
    return true;
}

bool JsonReader::skipLiteral(std::string_view word) {
    // substr shortens itself at the end of the text, so a cut-off word simply compares unequal.
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

bool JsonReader::skipValue() { return skipValueAt(0); }

// `depth` is the number of containers already open around this value. With a limit of 32, the 32nd
// nested bracket is entered at depth 31 and the next is refused.
bool JsonReader::skipValueAt(int depth) {
    switch (peek()) {
        case '"':
            return readString().has_value();
        case 't':
            return skipLiteral("true");
        case 'f':
            return skipLiteral("false");
        case 'n':
            return skipLiteral("null");
        case '[': {
            if (depth >= maxDepth_) return false;
            // peek has already moved the cursor onto the bracket, so one step takes it.
            ++at_;
            if (consume(']')) return true;
            do {
                // After a comma a value is required, so "[1,]" fails here on the ']'.
                if (!skipValueAt(depth + 1)) return false;
            } while (consume(','));
            return consume(']');
        }
        case '{': {
            if (depth >= maxDepth_) return false;
            ++at_;
            if (consume('}')) return true;
            do {
                if (!readString() || !consume(':') || !skipValueAt(depth + 1)) return false;
            } while (consume(','));
            return consume('}');
        }
        default:
            return skipNumber();
    }
}

}  // namespace protocol
