/*
 * Measures and draws centred, possibly multi-line text as cairo glyph paths. The font face is
 * loaded through FreeType on first use and then shared. drawText first shrinks the size with
 * textWidth if a maximum is set, then works out the baselines, and finally paints shadow, outline
 * and fill in that order so the letters end up on top.
 */
#include "tools/artgen/Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>
#include <vector>

#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

// Cairo identifies user data by the key's address, so the contents don't matter.
const cairo_user_data_key_t kFaceKey{};

void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

cairo_font_face_t* loadFace() {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, gameFontPath(), 0, &face) != 0) return nullptr;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo does not take ownership of the FreeType face, so it is attached as user data and
    // released along with the cairo face. If attaching fails, both are freed here, the cairo face
    // first because it refers to the other.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, releaseFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        return nullptr;
    }
    return cairoFace;
}

// The result has at least one line: empty text gives one empty string, and a trailing newline adds
// an empty last line. The copies provide the terminated strings that cairo needs.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gameFontFace());
    cairo_set_font_size(cr, size);
}

}  // namespace

const char* gameFontPath() { return QUADRAZO_GAME_FONT_FILE; }

cairo_font_face_t* gameFontFace() {
    // The first call decides between the game font and the fallback for the rest of the run.
    // Callers borrow the face and must not destroy it.
    static cairo_font_face_t* face = [] {
        cairo_font_face_t* loaded = loadFace();
        return loaded ? loaded
                      : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                   CAIRO_FONT_WEIGHT_BOLD);
    }();
    return face;
}

double textWidth(cairo_t* cr, std::string_view text, double size) {
    cairo_save(cr);
    useFont(cr, size);
    double widest = 0;
    for (const std::string& line : splitLines(text)) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        // The advance is used instead of the inked width, matching how drawText centres its lines.
        widest = std::max(widest, e.x_advance);
    }
    cairo_restore(cr);
    return widest;
}

void drawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style) {
    double size = style.size;
    if (style.maxWidth > 0) {
        // The outline takes space on both sides, so maxWidth must be more than twice its width.
        // With maxWidth 155 and outline 3 the room is 149, and text 298 wide at size 32 drops to
        // 16.
        const double room = style.maxWidth - 2 * style.outlineWidth;
        const double width = textWidth(cr, text, size);
        if (width > room && width > 0) size *= room / width;
    }
    const std::vector<std::string> lines = splitLines(text);
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    const double capHeight = -cap.y_bearing;
    const double lineHeight = size * style.lineSpacing;
    const double firstBaseline =
        cy + capHeight / 2 - lineHeight * (static_cast<double>(lines.size()) - 1) / 2;

    // The font is set inside the lambda so the path doesn't depend on the font state of the
    // context it receives.
    auto path = [&](cairo_t* c) {
        useFont(c, size);
        for (size_t i = 0; i < lines.size(); ++i) {
            cairo_text_extents_t e;
            cairo_text_extents(c, lines[i].c_str(), &e);
            cairo_move_to(c, cx - e.x_advance / 2, firstBaseline + lineHeight * i);
            cairo_text_path(c, lines[i].c_str());
        }
    };
    if (style.shadow) {
        auto widened = [&](cairo_t* c) {
            path(c);
            if (style.outlineWidth > 0) {
                cairo_set_line_width(c, style.outlineWidth * 2);
                cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                // The rim is stroked as part of the shadow's shape, so the shadow matches the
                // outlined letters and not just the bare glyphs.
                cairo_stroke_preserve(c);
            }
        };
        softShadow(cr, widened, {std::max(2.0, size / 14), 0, std::max(1.5, size / 16)});
    }
    cairo_new_path(cr);
    path(cr);
    if (style.outlineWidth > 0) {
        setColour(cr, style.outline);
        // A stroke is centred on the glyph edge and the fill then covers its inner half, so the
        // width is doubled to leave the full outline outside. Round joins avoid spikes at sharp
        // corners.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
