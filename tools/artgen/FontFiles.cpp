/*
 * Loads the game font and its licence text whole, in binary mode so that no byte is translated on
 * the way.
 */
#include "tools/artgen/FontFiles.h"

#include <fstream>
#include <sstream>

#include "tools/artgen/Text.h"

namespace artgen {
namespace {

std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, the same result as an empty file.
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::string fontFileBytes() { return readWhole(gameFontPath()); }

std::string fontLicenceText() {
    const std::string licence = readWhole(QUADRAZO_GAME_FONT_LICENCE);
    // Stops here so the notice never appears without the licence it announces.
    if (licence.empty()) return {};
    return "Informal011-Blk-BT-Black.ttf is Comic Neue Bold (ComicNeue-Bold.otf from Debian's\n"
           "fonts-comic-neue package), copied unchanged under the file name the game loads.\n"
           "It is licensed under the SIL Open Font License 1.1, reproduced below.\n\n" +
           licence;
}

}  // namespace artgen
