// The loading overlay over the start menu while a login is under way.
#include "app/GameController.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {

std::unique_ptr<engine::Action> blink(float before, float after) {
    std::vector<std::unique_ptr<engine::Action>> parts;
    if (before > 0) parts.push_back(engine::DelayTime::create(before));
    parts.push_back(engine::FadeIn::create(0.3f));
    parts.push_back(engine::FadeOut::create(0.3f));
    if (after > 0) parts.push_back(engine::DelayTime::create(after));
    return engine::RepeatForever::create(engine::Sequence::create(std::move(parts)));
}

}  // namespace

void MenuLoginMode::showLoadingLayer(float) {
    if (isLoadingShown) return;
    isLoadingShown = true;
    layers[kLoadingLayer]->setVisible(true);
    loadingDots[0]->runAction(blink(0, 1.2f));
    loadingDots[1]->runAction(blink(0.6f, 0.6f));
    loadingDots[2]->runAction(blink(1.2f, 0));
    scheduleOnce(
        "showLoadingHomeBtn", [this](float dt) { showLoadingHomeBtn(dt); }, 10);
}

void MenuLoginMode::hideLoadingLayer(float) {
    if (!isLoadingShown) return;
    isLoadingShown = false;
    for (engine::Sprite* dot : loadingDots) {
        dot->stopAllActions();
        dot->setOpacity(0);
    }
    layers[kLoadingLayer]->setVisible(false);
    homeButton->setVisible(false);
    homeButton->setEnabled(false);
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
