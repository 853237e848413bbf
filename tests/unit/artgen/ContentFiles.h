#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Colour.h"

namespace artgen::test {

// A generated file of the build's content folder, whole.
std::optional<std::string> readContent(std::string_view name);
// A generated picture, decoded.
std::optional<Canvas> readContentPicture(std::string_view name);

// True when every channel is within `tolerance` (0..255) of the colour.
bool near(Canvas::Pixel p, Colour c, int tolerance = 12);
std::string describe(Canvas::Pixel p);

}  // namespace artgen::test
