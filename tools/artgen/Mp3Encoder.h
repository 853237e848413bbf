#pragma once

#include <optional>
#include <string>

#include "tools/artgen/Synth.h"

namespace artgen {

// MP3 bytes of a mono sound at the given bit rate, with the LAME info frame first so that
// players can trim the encoder's padding and loop without a gap.
std::optional<std::string> encodeMp3(const synth::Sound& sound, int kilobitsPerSecond);

}  // namespace artgen
