#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

inline constexpr int kAvatarSize = 110;

// "avtar_box.png": the empty avatar (a silhouette) that stands in for a missing photo.
Canvas drawDefaultAvatar();
// "profile%d.png" 1..6: 1 to 3 men, 4 to 6 women.
Canvas drawProfileAvatar(int number);
// "botProfile%d.png" 1..11: 1 to 4 men, 5 to 11 women.
Canvas drawBotAvatar(int number);

}  // namespace artgen
