#pragma once

#include <string>

namespace artgen {

// The game font's bytes (copied unchanged); empty when the font is missing.
std::string fontFileBytes();
// The font's licence, with a line saying which font the file is.
std::string fontLicenceText();

}  // namespace artgen
