// The loading overlay over the start menu while a login is under way.
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

// Shows and hides the loading overlay, with isLoadingShown making repeated calls harmless to the
// dots and timer. After ten seconds a home button appears as a way out, unless hiding the overlay
// cancels it first.
void MenuLoginMode::showLoadingLayer(float) {
    if (isLoadingShown) return;
    isLoadingShown = true;
    layers[kLoadingLayer]->setVisible(true);
    for (std::size_t i = 0; i < loadingDots.size(); ++i)
        loadingDots[i]->runAction(scenewidgets::loadingDotBlink(static_cast<int>(i)));
    scheduleOnce(
        "showLoadingHomeBtn", [this](float dt) { showLoadingHomeBtn(dt); }, 10);
}

void MenuLoginMode::hideLoadingLayer(float) {
    if (!isLoadingShown) return;
    isLoadingShown = false;
    for (engine::Sprite* dot : loadingDots) {
        // Stopped first, or the blinking would overwrite the opacity set next.
        dot->stopAllActions();
        dot->setOpacity(0);
    }
    layers[kLoadingLayer]->setVisible(false);
    homeButton->setVisible(false);
    homeButton->setEnabled(false);
    // Otherwise an old timer could reveal the button early in a later showing.
    unschedule("showLoadingHomeBtn");
}

void MenuLoginMode::showLoadingHomeBtn(float) {
    homeButton->setVisible(true);
    homeButton->setEnabled(true);
}

void MenuLoginMode::loadingHomeBtnCallBack(engine::Button*) {
    // The start menu is built afresh.
    leave(1);
}
