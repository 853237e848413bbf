#include "game/SceneRegistry.h"

#include "app/GameController.h"
#include "engine/scene/Scene.h"
#if QUADRAZO_HAVE_FRONTEND
#include "frontend/MenuLoginMode.h"
#include "frontend/MenuSplash.h"
#endif
#if QUADRAZO_HAVE_LOBBY
#include "lobby/MenuMain.h"
#endif
#if QUADRAZO_HAVE_MATCH
#include "match/GamePlay.h"
#endif

void registerScenes(GameController& controller) {
#if QUADRAZO_HAVE_FRONTEND
    controller.registerScene(0, [](int) { return MenuSplash::scene(); });
    controller.registerScene(1, [](int) { return MenuLoginMode::scene(); });
#endif
#if QUADRAZO_HAVE_LOBBY
    controller.registerScene(2, [](int) { return MenuMain::scene(); });
#endif
#if QUADRAZO_HAVE_MATCH
    controller.registerScene(5, [](int arg) { return GamePlay::scene(arg); });
#endif
}
