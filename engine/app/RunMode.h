#pragma once

namespace engine {

// Window: an SDL2 window. Offscreen: the software renderer on a surface (no display needed).
// Headless: no drawing at all.
enum class RunMode { Window, Offscreen, Headless };

}  // namespace engine
