// Sprite sheet metadata, read from the content folder (which a player may replace).
#include <variant>

#include "FuzzInput.h"
#include "engine/render/SpriteSheetPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sheet = engine::parseSpriteSheetPlist(fuzz::text(data, size));
    if (const auto* read = std::get_if<engine::SpriteSheet>(&sheet)) {
        for (const auto& frame : read->frames) fuzz::check(!frame.name.empty());
    } else {
        fuzz::check(!std::get<engine::PlistError>(sheet).message.empty());
    }
    return 0;
}
