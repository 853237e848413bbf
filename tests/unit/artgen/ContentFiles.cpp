/*
 * Loads generated files from the build's content folder for the artgen tests and compares their
 * pixels with palette colours. A missing file or a failed decode comes back as an empty optional,
 * so the calling test decides how to report it.
 */
#include "ContentFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/artgen/ImageEncoding.h"

namespace artgen::test {

std::optional<std::string> readContent(std::string_view name) {
    std::ifstream in(std::filesystem::path(QUADRAZO_CONTENT_DIR) / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<Canvas> readContentPicture(std::string_view name) {
    const std::optional<std::string> bytes = readContent(name);
    if (!bytes) return std::nullopt;
    return decodePng(*bytes);
}

bool near(Canvas::Pixel p, Colour c, int tolerance) {
    auto close = [tolerance](int channel, double want) {
        // A colour channel of 0.5 becomes 128, so a tolerance of 12 accepts 116 to 140.
        return std::abs(channel - static_cast<int>(std::lround(want * 255))) <= tolerance;
    };
    return p.a > 250 && close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

std::string describe(Canvas::Pixel p) {
    std::ostringstream s;
    s << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
    return s.str();
}

}  // namespace artgen::test
