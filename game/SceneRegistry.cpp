/*
 * Ties the scene numbers to the functions that build the scenes, and gathers the content names for
 * a check before the start. The lambdas build a scene only when called, so registering creates
 * none.
 */
#include "game/SceneRegistry.h"

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/scene/Scene.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"
#include "lobby/MenuMain.h"
#include "match/GamePlay.h"

void registerScenes(GameController& controller) {
    controller.registerScene(0, [](int) { return MenuSplash::scene(); });
    controller.registerScene(1, [](int) { return MenuLoginMode::scene(); });
    controller.registerScene(2, [](int) { return MenuMain::scene(); });
    // Only this scene uses the argument; the other factories ignore it.
    controller.registerScene(5, [](int arg) { return GamePlay::scene(arg); });
}

std::vector<std::string> startupContent() {
    // Joined in list order with the font last; duplicates are kept.
    std::vector<std::string> names;
    names.insert(names.end(), MenuSplash::imageList.begin(), MenuSplash::imageList.end());
    names.insert(names.end(), MenuSplash::plistList.begin(), MenuSplash::plistList.end());
    names.insert(names.end(), MenuSplash::bgmList.begin(), MenuSplash::bgmList.end());
    names.insert(names.end(), MenuSplash::sfxList.begin(), MenuSplash::sfxList.end());
    names.push_back(scenewidgets::kFont);
    return names;
}
