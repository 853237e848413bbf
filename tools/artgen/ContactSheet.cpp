/*
 * Makes the manifest's PNG and JPEG pictures one after another, shrinks each into a grid cell and
 * writes the sheet as a PNG. The sheet's height is fixed from the picture count before drawing
 * starts. Encoding and file errors come back in the result.
 */
#include "tools/artgen/ContactSheet.h"

#include <algorithm>
#include <vector>

#include "tools/artgen/ImageEncoding.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Palette.h"
#include "tools/artgen/Text.h"

namespace artgen {
namespace {

constexpr int kColumns = 12;
constexpr int kCell = 170;
constexpr int kLabel = 26;

// The clip trims the last tiles: a 162 px box takes 17 tiles of 10 px, which would reach 170. The
// pattern shows where a picture is transparent.
void checker(cairo_t* cr, Rect r) {
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);
    for (int y = 0; y * 10 < r.h; ++y) {
        for (int x = 0; x * 10 < r.w; ++x) {
            setColour(cr, (x + y) % 2 ? rgb(92, 92, 104) : rgb(120, 120, 132));
            cairo_rectangle(cr, r.x + x * 10, r.y + y * 10, 10, 10);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

engine::Result<void> writeContactSheet(const std::filesystem::path& file) {
    std::vector<const Asset*> pictures;
    for (const Asset& asset : manifest())
        if (asset.kind == AssetKind::Png || asset.kind == AssetKind::Jpeg)
            pictures.push_back(&asset);
    // Rounds up, so 25 pictures take 3 rows.
    const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCell, rows * (kCell + kLabel));
    cairo_t* cr = sheet.cr();
    setColour(cr, rgb(36, 30, 48));
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const double x = static_cast<double>(i % kColumns) * kCell;
        const double y = static_cast<double>(i / kColumns) * (kCell + kLabel);
        const Rect box{x + 4, y + 4, kCell - 8.0, kCell - 8.0};
        checker(cr, box);
        // Lives for one turn of the loop, so only one finished picture is held at a time.
        Product made = pictures[i]->make();
        // A product that is not a canvas leaves the checker bare, but its name is still printed.
        if (const auto* picture = std::get_if<Canvas>(&made)) {
            // The 1.0 keeps small pictures at their own size; a 680 px square shrinks to about
            // 0.24.
            const double scale =
                std::min({1.0, box.w / picture->width(), box.h / picture->height()});
            cairo_save(cr);
            cairo_translate(cr, box.cx() - picture->width() * scale / 2,
                            box.cy() - picture->height() * scale / 2);
            cairo_scale(cr, scale, scale);
            // The source is fixed to the transform in force here, so it has to be set after the
            // translate and scale.
            cairo_set_source_surface(cr, picture->surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        TextStyle s;
        s.size = 13;
        s.shadow = false;
        s.maxWidth = kCell - 6;
        drawText(cr, pictures[i]->name, x + kCell / 2.0, y + kCell + kLabel / 2.0 - 2, s);
    }
    const std::string bytes = encodePng(sheet);
    if (bytes.empty()) return engine::fail("could not encode the contact sheet");
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return engine::fail("cannot write " + file.string());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the test so the file is closed even after a short write. It can also
    // report buffered data that failed to reach the disk.
    if (std::fclose(out) != 0 || !ok) return engine::fail("cannot write " + file.string());
    return {};
}

}  // namespace artgen
