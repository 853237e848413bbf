#include "platform/desktop/RoundedBox.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/LayerColor.h"

namespace platform {

namespace {
// Height of one strip of a corner's curve, in design units.
constexpr float kStripHeight = 2;
}  // namespace

std::unique_ptr<engine::Node> RoundedBox::create(engine::Size size, float radius,
                                                 engine::Color4B color) {
    auto box = engine::Node::create();
    box->setContentSize(size);
    radius = std::clamp(radius, 0.0f, std::min(size.width, size.height) / 2);

    auto strip = [&](float x, float y, float width, float height) {
        auto part = engine::LayerColor::create(color, width, height);
        part->setPosition(x, y);
        box->addChild(std::move(part));
    };

    strip(0, radius, size.width, size.height - 2 * radius);
    // The strips of the top and bottom bands are inset by the circle at their middle height;
    // they do not overlap, so a translucent colour stays even.
    for (float y = 0; y < radius; y += kStripHeight) {
        const float height = std::min(kStripHeight, radius - y);
        const float fromCentre = radius - (y + height / 2);
        const float inset = radius - std::sqrt(radius * radius - fromCentre * fromCentre);
        const float width = size.width - 2 * inset;
        strip(inset, y, width, height);
        strip(inset, size.height - y - height, width, height);
    }
    return box;
}

}  // namespace platform
