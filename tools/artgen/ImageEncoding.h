#pragma once

#include <optional>
#include <string>

#include "tools/artgen/Canvas.h"

namespace artgen {

// PNG bytes of the canvas (straight alpha, as cairo writes it); empty on failure.
std::string encodePng(const Canvas& canvas);
// Baseline JPEG bytes of an opaque canvas; nothing on failure.
std::optional<std::string> encodeJpeg(const Canvas& canvas, int quality = 90);
// Decodes PNG bytes (for checks and for sampling generated pictures).
std::optional<Canvas> decodePng(const std::string& bytes);

}  // namespace artgen
