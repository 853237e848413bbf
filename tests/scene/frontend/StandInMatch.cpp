/*
 * A one-layer scene with two states in use: 0 hides the yes button and 5 shows it. The back key
 * moves to 5, and tapping the button opens scene 1.
 */
#include "StandInMatch.h"

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

std::unique_ptr<engine::Scene> StandInMatch::scene(int mode) {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<StandInMatch>(mode));
    return scene;
}

StandInMatch::StandInMatch(int mode) : mode_(mode) {
    const engine::Size size = engine::Director::instance().visibleSize();
    auto yes = engine::Button::create("yes_button.png");
    yes->setContentSize({120, 60});
    yes->setPosition(size.width / 2, size.height / 2);
    yes->setCallback([](engine::Button*) { GameController::getInstance()->createScene(1, 0); });
    yes_ = addChild(std::move(yes));
    auto keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) setGameState(5);
    };
    setKeyListener(std::move(keys));
    // Has to come after yes_ is assigned, because setGameState uses it. The initial -1 differs
    // from 0, so the call gets past the early return and hides the button.
    setGameState(0);
}

void StandInMatch::setGameState(int state) {
    if (state == gameState_) return;
    gameState_ = state;
    yes_->setVisible(state == 5);
}
