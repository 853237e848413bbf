/*
 * Blends red, green and blue separately from the color read at the start to the end color.
 */
#include "engine/action/TintTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    const float value = from + (static_cast<float>(to) - from) * t;
    // Eased t can overshoot: 0 to 255 at -0.088 is about -22, held at 0. Rounding to nearest, not
    // cutting off, keeps 149.6 from becoming 149.
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}

}  // namespace

std::unique_ptr<TintTo> TintTo::create(float seconds, Color3B color) {
    return std::make_unique<TintTo>(seconds, color);
}

std::unique_ptr<TintTo> TintTo::create(float seconds, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b) {
    return std::make_unique<TintTo>(seconds, Color3B{r, g, b});
}

TintTo::TintTo(float seconds, Color3B color) : IntervalAction(seconds), end_(color) {}

void TintTo::onStart() { start_ = target_->getColor(); }

void TintTo::update(float t) {
    target_->setColor(
        {mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)});
}

}  // namespace engine
