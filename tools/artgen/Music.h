#pragma once

#include "tools/artgen/Synth.h"

namespace artgen {

// "bgm_ingame.mp3": a cheerful 32-second tune in C. Rendered on a wrapping track and ending
// on a rest, so the last sample runs into the first without a seam.
synth::Sound composeTheme();

}  // namespace artgen
