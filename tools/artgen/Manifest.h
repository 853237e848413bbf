#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Synth.h"

// The one list of every file the game loads by name, each with the function that makes it.
namespace artgen {

enum class AssetKind { Png, Jpeg, Plist, Mp3, Font, Text };

// What a maker returns: a picture (Png, Jpeg), a sound (Mp3) or finished bytes (the rest).
using Product = std::variant<Canvas, synth::Sound, std::string>;

struct Asset {
    std::string name;  // path inside the content folder, e.g. "table.png", "flage/in.png"
    AssetKind kind;
    std::function<Product()> make;
};

const std::vector<Asset>& manifest();
// The asset of that name, or null.
const Asset* findAsset(std::string_view name);

// The sprite sheets and the pictures each packs (every frame is also a file of its own).
struct SheetContents {
    std::string_view picture;
    std::string_view plist;
    std::vector<std::string> frames;
};
const std::vector<SheetContents>& spriteSheets();

// The name of the font's licence file, beside the font.
inline constexpr std::string_view kFontFile = "Informal011-Blk-BT-Black.ttf";
inline constexpr std::string_view kFontLicenceFile = "Informal011-Blk-BT-Black-LICENSE.txt";

}  // namespace artgen
