// The offer of a start menu opened by a game that was killed during an online match: the
// server keeps the seat for a while, and the online login hands it back. The menu stays usable
// around it.
#include "app/GameController.h"
#include "app/RunningMatch.h"
#include "app/SceneWidgets.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "frontend/MenuLoginMode.h"

void MenuLoginMode::buildHeldMatchLayer() {
    engine::Layer* layer = addPanelLayer(kHeldMatchLayer, 2, false);
    GameController* gc = GameController::getInstance();
    const double left = runningmatch::secondsLeft(*gc);
    layer->setVisible(gc->previousScene == 0 && left > 0);
    if (!layer->isVisible()) return;
    const engine::Vec2 c = centre();
    scenewidgets::addOutlinedLabel(*layer, "Your online match is still on.", 30, {560, 0},
                                   {c.x, c.y - 440})
        ->setName("heldMatchMessage");
    engine::Menu* menu = layer->addChild(engine::Menu::create());
    scenewidgets::addButton(
        *menu, "Play_button.png", {c.x, c.y - 515}, 150,
        [this](engine::Button* b) { heldMatchBtnCallBack(b); }, "HeldMatchPlay")
        ->setScale(0.7f);
    scheduleOnce(
        "heldMatchOffer", [layer](float) { layer->setVisible(false); }, static_cast<float>(left));
}

void MenuLoginMode::heldMatchBtnCallBack(engine::Button*) {
    if (gameState != MenuState::Main || !layers[kHeldMatchLayer]->isVisible()) return;
    layers[kHeldMatchLayer]->setVisible(false);
    unschedule("heldMatchOffer");
    runningmatch::mark(*GameController::getInstance(), false);
    // The worldwide login: its sign-up brings the server's "REJOIN", which opens the match.
    startBtnCallBack(modeButtons[1]);
}
