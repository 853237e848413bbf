/*
 * Walks an XML property list with pugixml and builds the list of frames plus candidate picture
 * names. The small readers above the parser each take the node found by a key lookup and give back
 * an empty optional when its text or element doesn't fit, so a bad value travels up through the
 * frame builder and ends the whole parse as one error. Nothing partial is returned: the sheet
 * leaves the parser after the last frame and the metadata have been read.
 */
#include "engine/render/SpriteSheetPlist.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace engine {

namespace {

// The value element that follows <key>name</key> in a plist <dict>.
pugi::xml_node valueOf(pugi::xml_node dict, std::string_view name) {
    // Keys and values are flat siblings, so the value is simply the next node. This relies on
    // pugixml's default parsing, which drops comments and blank text between elements.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (name == key.child_value()) return key.next_sibling();
    }
    // A null pugixml node is harmless to query, so lookups can be chained without checks in
    // between.
    return {};
}

// The view points into the document's own memory, so it must be used or copied while the document
// lives.
std::string_view textOf(pugi::xml_node node) {
    if (!node || std::string_view(node.name()) != "string") return {};
    return node.child_value();
}

// Pulls exactly `count` numbers out of texts such as "{{2,3},{40,50}}" or "{-1.5,2}".
template <std::size_t N>
std::optional<std::array<float, N>> numbersIn(std::string_view text) {
    std::array<float, N> values{};
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
        char c = *p;
        // Braces and commas are skipped as plain separators and their nesting isn't checked:
        // "{{2,3},{40,50}}" gives 2, 3, 40, 50.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        if (found == N) return std::nullopt;
        float value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // from_chars also accepts "inf" and "nan", which would poison later geometry.
        if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
        values[found++] = value;
        p = next;
    }
    if (found != N) return std::nullopt;
    return values;
}

std::optional<Rect> rectIn(pugi::xml_node node) {
    auto v = numbersIn<4>(textOf(node));
    // The origin may be negative, the width and height may not.
    if (!v || (*v)[2] < 0 || (*v)[3] < 0) return std::nullopt;
    return Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Vec2> pointIn(pugi::xml_node node) {
    auto v = numbersIn<2>(textOf(node));
    if (!v) return std::nullopt;
    return Vec2{(*v)[0], (*v)[1]};
}

std::optional<Size> sizeIn(pugi::xml_node node) {
    auto v = numbersIn<2>(textOf(node));
    if (!v || (*v)[0] < 0 || (*v)[1] < 0) return std::nullopt;
    return Size{(*v)[0], (*v)[1]};
}

// <true/> or <false/>; a missing key means false.
std::optional<bool> flagIn(pugi::xml_node node) {
    if (!node) return false;
    std::string_view name = node.name();
    if (name == "true") return true;
    if (name == "false") return false;
    return std::nullopt;
}

struct FrameKeys {
    const char* rect;
    const char* rotated;
    const char* offset;
    const char* sourceSize;
};

constexpr FrameKeys kFormat2Keys{"frame", "rotated", "offset", "sourceSize"};
constexpr FrameKeys kFormat3Keys{"textureRect", "textureRotated", "spriteOffset",
                                 "spriteSourceSize"};

std::optional<SheetFrame> frameFrom(const std::string& name, pugi::xml_node dict) {
    // The dictionary's own keys decide the format; the format number in the metadata isn't read.
    const FrameKeys& keys = valueOf(dict, kFormat2Keys.rect) ? kFormat2Keys : kFormat3Keys;
    auto rect = rectIn(valueOf(dict, keys.rect));
    auto rotated = flagIn(valueOf(dict, keys.rotated));
    if (!rect || !rotated) return std::nullopt;

    // Without a source size the frame counts as untrimmed: a 40x50 rect gets an original size of
    // 40x50.
    SheetFrame frame{name, *rect, *rotated, {}, {rect->width, rect->height}};
    // An absent optional key keeps the default, but one that is present and unreadable rejects the
    // frame.
    if (auto node = valueOf(dict, keys.offset)) {
        auto offset = pointIn(node);
        if (!offset) return std::nullopt;
        frame.offset = *offset;
    }
    if (auto node = valueOf(dict, keys.sourceSize)) {
        auto size = sizeIn(node);
        if (!size) return std::nullopt;
        frame.originalSize = *size;
    }
    return frame;
}

}  // namespace

Result<SpriteSheet> parseSpriteSheetPlist(std::string_view xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return fail(std::string("not XML: ") + parsed.description());

    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return fail("no <plist><dict> at the top");

    pugi::xml_node frames = valueOf(root, "frames");
    if (!frames || std::string_view(frames.name()) != "dict") {
        return fail("no frames dictionary");
    }

    SpriteSheet sheet;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.child_value();
        pugi::xml_node dict = key.next_sibling();
        if (name.empty() || !dict || std::string_view(dict.name()) != "dict") {
            return fail("frame '" + name + "' has no dictionary");
        }
        auto frame = frameFrom(name, dict);
        if (!frame) return fail("frame '" + name + "' is malformed");
        sheet.frames.push_back(std::move(*frame));
    }

    if (pugi::xml_node metadata = valueOf(root, "metadata")) {
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            // A missing key or an element other than a string reads as empty text and is skipped.
            // The name is copied into the sheet because the document is destroyed on return.
            std::string_view name = textOf(valueOf(metadata, key));
            if (!name.empty()) sheet.textureFiles.emplace_back(name);
        }
    }
    return sheet;
}

}  // namespace engine
