/*
 * Ties the scene numbers 0, 1, 2 and 5 to the functions that build those scenes.
 */
#include "game/SceneRegistry.h"

#include "app/GameController.h"
#include "engine/scene/Scene.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"
#include "lobby/MenuMain.h"
#include "match/GamePlay.h"

void registerScenes(GameController& controller) {
    controller.registerScene(0, [](int) { return MenuSplash::scene(); });
    controller.registerScene(1, [](int) { return MenuLoginMode::scene(); });
    controller.registerScene(2, [](int) { return MenuMain::scene(); });
    // The match is the one scene that is given the factory's argument; the others ignore it.
    controller.registerScene(5, [](int arg) { return GamePlay::scene(arg); });
}
