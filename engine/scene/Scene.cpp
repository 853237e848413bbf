/*
 * Gives each new scene the director's visible size, read once at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Scene::Scene() { setContentSize(Director::instance().visibleSize()); }

}  // namespace engine
