/*
 * Converts text between UTF-8 and UTF-16 and builds or reads Java strings on top of that. Going to
 * Java, each code point is decoded, checked and written as one or two UTF-16 units. Coming back,
 * surrogate pairs are joined before they are encoded as UTF-8. Damaged input does not stop a
 * conversion, because U+FFFD takes the place of what cannot be decoded.
 */
#include "platform/android/JavaString.h"

#include "platform/android/JavaException.h"

namespace platform::android {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point at `i` and moves past it; malformed input gives U+FFFD and skips
// the first byte only, so the next character still decodes.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        // The lead byte gives the length and the top bits, and minimum is the smallest value that
        // needs this length. For E2 82 AC, point starts at 2, becomes 0x82 and ends as 0x20AC,
        // above the minimum of 0x800.
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text must be caught before the loop reads past it.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte)) {
            ++i;
            return kReplacement;
        }
        point = (point << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode and encoded surrogates. C0 80 decodes to 0,
    // below 0x80, so it becomes U+FFFD; the leftover 80 then becomes a second one.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return point;
}

// Expects a valid code point. Each continuation byte takes six bits, so U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result, since no sequence yields more units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t point = decodeUtf8(text, i);
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            // Splits the 20-bit offset into two halves of ten bits. U+1F600 gives offset 0xF600,
            // hence 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
            const char32_t offset = point - 0x10000;
            out += static_cast<char16_t>(0xD800 + (offset >> 10));
            out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment then skips the low half.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

LocalRef<jstring> newJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly in UTF-16 units, so a zero character inside the text does
    // not end it.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (clearPendingException(env, "newJavaString")) return {};
    return {env, result};
}

std::optional<std::string> fromJavaString(JNIEnv* env, jstring text) {
    // Checked first because GetStringLength does not accept a null string.
    if (text == nullptr) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearPendingException(env, "fromJavaString")) return std::nullopt;
    return utf16ToUtf8(units);
}

}  // namespace platform::android
