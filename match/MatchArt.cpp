/*
 * Turns picture names into sprites and animation frames, and board offsets into screen points.
 * Each call asks the sprite-frame cache afresh, so a sheet must be loaded before the call for its
 * frames to be used. The screenPoint forms both build on windowCentre, which keeps everything
 * placed through them on one origin.
 */
#include "match/MatchArt.h"

#include <cstdio>

#include "engine/action/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace match {

std::unique_ptr<engine::Sprite> makeSprite(const std::string& name) {
    auto& director = engine::Director::instance();
    if (director.spriteFrames().has(name)) return engine::Sprite::createWithSpriteFrameName(name);
    return engine::Sprite::create(name);
}

void setPicture(engine::Sprite& sprite, const std::string& name) {
    if (engine::Director::instance().spriteFrames().has(name))
        sprite.setSpriteFrame(name);
    else
        sprite.setTexture(name);
}

// Both ends count: 1 to 6 gives six frames, and a first above last gives none. The format must
// take exactly one int.
engine::Animation makeAnimation(const char* nameFormat, int first, int last, float delay) {
    auto& frames = engine::Director::instance().spriteFrames();
    engine::Animation animation;
    animation.setDelayPerUnit(delay);
    char name[64];
    for (int i = first; i <= last; ++i) {
        // A name has room for 63 characters; snprintf cuts anything longer.
        std::snprintf(name, sizeof name, nameFormat, i);
        if (frames.has(name))
            animation.addSpriteFrameName(name);
        else
            animation.addSpriteFrameWithFile(name);
    }
    return animation;
}

engine::Vec2 windowCentre() {
    const auto& director = engine::Director::instance();
    const engine::Size size = director.visibleSize();
    const engine::Vec2 origin = director.visibleOrigin();
    // The origin matters when the visible area does not start at zero: origin 100 and width 800
    // put the centre at 500.
    return {origin.x + size.width / 2, origin.y + size.height / 2};
}

engine::Vec2 screenPoint(rules::Point offset) { return screenPoint(offset.x, offset.y); }

engine::Vec2 screenPoint(float dx, float dy) {
    const engine::Vec2 centre = windowCentre();
    return {centre.x + dx, centre.y + dy};
}

}  // namespace match
