/*
 * Maps the fraction done onto a frame index and puts that frame on the target Sprite. Starting
 * saves the sprite's frame and shows the first one; later updates pick an index and hand it to
 * show, which skips the sprite call when the index is unchanged.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {
namespace {

float totalSeconds(const Animation& animation) {
    return animation.getDelayPerUnit() * static_cast<float>(animation.frames().size()) *
           static_cast<float>(animation.getLoops());
}

}  // namespace

std::unique_ptr<Animate> Animate::create(Animation animation) {
    return std::make_unique<Animate>(std::move(animation));
}

// The base is built first, so the length is read before the animation is moved away.
Animate::Animate(Animation animation)
    : IntervalAction(totalSeconds(animation)), animation_(std::move(animation)) {}

void Animate::onStart() {
    shown_ = static_cast<std::size_t>(-1);
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        original_ = sprite->getSpriteFrame();
        originalName_ = sprite->getFileName();
        // The first frame shows from the moment the animation starts.
        if (!animation_.frames().empty()) show(0);
    }
}

void Animate::update(float t) {
    const std::size_t count = animation_.frames().size();
    if (count == 0 || dynamic_cast<Sprite*>(target_) == nullptr) return;
    if (t >= 1 && animation_.getRestoreOriginalFrame()) {
        auto* sprite = static_cast<Sprite*>(target_);
        sprite->setSpriteFrame(original_);
        shown_ = static_cast<std::size_t>(-1);
        return;
    }
    // Zero loops counts as one here, so units - 1 stays in range. With 4 frames and 2 loops there
    // are 8 units; t = 0.6 gives unit 4, frame 0.
    const double units = static_cast<double>(count) * std::max(1u, animation_.getLoops());
    // Frame k shows from k * delay on; the small slack keeps float durations from showing a
    // frame one step late.
    auto unit = static_cast<std::size_t>(std::floor(std::clamp(t, 0.0f, 1.0f) * units + 1e-6));
    // At t = 1 the floor is one past the end; without the cap the modulo would wrap to frame 0.
    unit = std::min(unit, static_cast<std::size_t>(units) - 1);
    show(unit % count);
}

void Animate::show(std::size_t frame) {
    if (frame == shown_) return;
    shown_ = frame;
    auto* sprite = static_cast<Sprite*>(target_);
    const Animation::Frame& f = animation_.frames()[frame];
    if (f.isFile) {
        sprite->setTexture(f.name);
    } else {
        sprite->setSpriteFrame(f.name);
    }
}

}  // namespace engine
