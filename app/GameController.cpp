#include "app/GameController.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "platform/Extras.h"

GameController* GameController::gameObject = nullptr;

GameController* GameController::getInstance() {
    if (gameObject == nullptr) {
        // Never destroyed: scenes and outside callbacks may reach it until the process ends.
        static GameController* instance = new GameController();
        gameObject = instance;
    }
    return gameObject;
}

GameController::GameController() { srand48(static_cast<long>(std::time(nullptr))); }

void GameController::registerScene(int type, SceneFactory factory) {
    if (type >= 0 && type < static_cast<int>(factories_.size()))
        factories_[type] = std::move(factory);
}

void GameController::createScene(int type, int arg) {
    previousScene = currentScene;
    currentScene = type;
    if (type != 0 && type != 1 && type != 2 && type != 5) return;
    const SceneFactory& factory = factories_[type];
    if (!factory) return;

    // The new scene is built here, inside the call; the engine releases the old one when the
    // switch takes effect.
    std::unique_ptr<engine::Scene> scene = factory(arg);
    if (!scene) return;
    auto& director = engine::Director::instance();
    if (director.getRunningScene() == nullptr)
        director.runWithScene(std::move(scene));
    else
        director.replaceScene(std::move(scene));
}

Extras* GameController::getExtras() {
    if (!extras) extras = Extras::create(clientConfig.defaultDeviceId);
    return extras.get();
}
