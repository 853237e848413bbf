// Sprite sheet metadata, read from the content folder (which a player may replace).
#include "FuzzInput.h"
#include "engine/render/SpriteSheetPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sheet = engine::parseSpriteSheetPlist(fuzz::text(data, size));
    if (sheet) {
        for (const auto& frame : sheet->frames) fuzz::check(!frame.name.empty());
    } else {
        fuzz::check(!sheet.error().empty());
    }
    return 0;
}
