/*
 * Builds an animation from a list of names, marking every frame as a sheet name or as a file; the
 * order is kept, duplicates stay, and loops remain at 1.
 */
#include "engine/action/Animation.h"

namespace engine {

Animation Animation::withFrameNames(const std::vector<std::string>& names, float delayPerUnit) {
    Animation animation;
    for (const auto& name : names) animation.addSpriteFrameName(name);
    animation.setDelayPerUnit(delayPerUnit);
    return animation;
}

Animation Animation::withFiles(const std::vector<std::string>& files, float delayPerUnit) {
    Animation animation;
    for (const auto& file : files) animation.addSpriteFrameWithFile(file);
    animation.setDelayPerUnit(delayPerUnit);
    return animation;
}

}  // namespace engine
