#include "engine/app/WindowSize.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Room above the window for its title bar, which the usable area does not leave out.
constexpr float kTitleBar = 48;
// Half the 720 x 1280 design: the smallest text is still about ten pixels high.
constexpr Size kReadable{360, 640};

}  // namespace

Size windowSizeForScreen(Size wanted, Size usable) {
    if (wanted.width <= 0 || wanted.height <= 0) return wanted;
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    const float roomHeight = std::max(1.0f, usable.height - kTitleBar);
    const float scale = std::min({1.0f, usable.width / wanted.width, roomHeight / wanted.height});
    return {std::max(1.0f, std::floor(wanted.width * scale)),
            std::max(1.0f, std::floor(wanted.height * scale))};
}

Size windowMinimumSize(Size window) {
    return {std::max(1.0f, std::min(kReadable.width, window.width)),
            std::max(1.0f, std::min(kReadable.height, window.height))};
}

}  // namespace engine
