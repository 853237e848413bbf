#pragma once

#include <string>

namespace engine::testing {

// A content folder of plain pictures, made once per test program and added as a content root:
// "button.png", "button_pressed.png", "button_disabled.png" (100 x 50), "box.png" (40 x 40),
// "tick.png" (30 x 30), "ring.png" (100 x 100), "item.png" (200 x 80).
const std::string& usePictureFolder();

}  // namespace engine::testing
