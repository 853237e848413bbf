/*
 * Draws a square board icon with cairo at a requested size and writes it as PNG files into a tree
 * of size folders. Measures are fractions of the size, so each picture is laid out anew instead of
 * being scaled from one master. Later shapes cover earlier ones: plate, corner yards, rim, then
 * die. writeAppIcons walks appIconSizes, encodes a canvas for each size and stops at the first
 * failure, leaving the files already written in place.
 */
#include "tools/artgen/AppIcon.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "tools/artgen/ImageEncoding.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"

namespace artgen {
namespace {

void drawPip(cairo_t* cr, double cx, double cy, double radius) {
    circle(cr, cx, cy, radius);
    setColour(cr, palette::kInk);
    cairo_fill(cr);
}

}  // namespace

Canvas drawAppIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double s = size;
    const Rect plate{s * 0.04, s * 0.04, s * 0.92, s * 0.92};
    const double radius = s * 0.18;

    roundedRect(cr, plate, radius);
    setColour(cr, palette::kBoardCell);
    // The plate's path is kept after the fill to become the clip that rounds the yards' outer
    // corners. cairo_clip consumes it, so the rim below has to build it again.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The four yards in the seats' corners: Red top left, Green top right, Yellow bottom
    // right, Blue bottom left, as on the board.
    const double yard = plate.w * 0.4;
    // Each yard takes 40% of the plate, so a 20% band of kBoardCell stays visible between them and
    // forms the cross.
    const Rect yards[4] = {{plate.x, plate.y, yard, yard},
                           {plate.right() - yard, plate.y, yard, yard},
                           {plate.right() - yard, plate.bottom() - yard, yard, yard},
                           {plate.x, plate.bottom() - yard, yard, yard}};
    for (int seat = 0; seat < 4; ++seat) {
        cairo_rectangle(cr, yards[seat].x, yards[seat].y, yards[seat].w, yards[seat].h);
        setColour(cr, palette::kSeat[seat]);
        cairo_fill(cr);
        circle(cr, yards[seat].cx(), yards[seat].cy(), yard * 0.26);
        setColour(cr, palette::kSeatPale[seat]);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    roundedRect(cr, plate, radius);
    setColour(cr, palette::kBoardLine);
    // The one-pixel floor matters at small sizes: at 16, 3% would be only 0.48.
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cairo_stroke(cr);

    // The die: big enough to read at 16 pixels, where it is most of what is seen.
    const double die = plate.w * 0.36;
    const Rect face{s / 2 - die / 2, s / 2 - die / 2, die, die};
    roundedRect(cr, face, die * 0.2);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, std::max(1.0, s * 0.02));
    cairo_stroke(cr);
    const double pip = die * 0.11;
    const double off = die * 0.26;
    drawPip(cr, face.cx() - off, face.cy() - off, pip);
    drawPip(cr, face.cx(), face.cy(), pip);
    drawPip(cr, face.cx() + off, face.cy() + off, pip);
    cairo_surface_flush(canvas.surface());
    return canvas;
}

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

engine::Result<void> writeAppIcons(const std::filesystem::path& outDir) {
    for (int size : appIconSizes()) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path path = outDir / folder / "apps" / "quadrazo.png";
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return engine::fail("cannot create " + path.parent_path().string() + ": " +
                                error.message());
        const std::string bytes = encodePng(drawAppIcon(size));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Writing zero bytes leaves the stream good, so an empty encoding needs its own test to
        // count as a failure.
        if (bytes.empty() || !out) return engine::fail("cannot write " + path.string());
    }
    return {};
}

}  // namespace artgen
