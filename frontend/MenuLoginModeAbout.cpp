// The about page: an endless scroll of the rules that the finger can drag.
#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {
constexpr float kScrollStartY = -1590;
constexpr float kScrollEndY = 1000;
constexpr float kScrollRestartY = -1550;
constexpr float kDragLowY = -1550;
constexpr float kDragHighY = 420;
constexpr float kReleaseTargetY = 600;
}  // namespace

float MenuLoginMode::aboutColumnY() const {
    return aboutColumn != nullptr ? aboutColumn->getPositionY() : 0;
}

void MenuLoginMode::aboutBtnCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState == 7) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    touchOffAllBtn(0);
    isAboutOpen = true;
    layers[kAboutLayer]->setPositionY(0);
    scrollAction();
}

void MenuLoginMode::aboutBackBtnCallBack(engine::Button*) {
    if (!isAboutOpen) return;
    closeAboutPage();
}

void MenuLoginMode::closeAboutPage() {
    touchOnAllBtn(0);
    isAboutOpen = false;
    isDragging = false;
    aboutColumn->stopAllActions();
    layers[kAboutLayer]->setPositionY(winSize.height + 300);
}

void MenuLoginMode::scrollAction() {
    if (!isAboutOpen) return;
    aboutColumn->stopAllActions();
    aboutColumn->setPositionY(kScrollStartY);
    const float x = aboutColumn->getPositionX();
    engine::Node* column = aboutColumn;
    aboutColumn->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(24, {x, kScrollEndY}),
        engine::CallFunc::create([column] { column->setPositionY(kScrollRestartY); }),
        engine::DelayTime::create(0.1f))));
}

bool MenuLoginMode::onTouchBegan(engine::Touch& touch) {
    if (!isAboutOpen || aboutPanel == nullptr) return false;
    // The panel picture; the text window stands in while the picture has no size.
    engine::Rect panel = aboutPanel->worldBoundingBox();
    if (panel.width <= 0 || panel.height <= 0) panel = aboutWindow->worldBoundingBox();
    if (!panel.contains(touch.getLocation())) return false;
    aboutColumn->stopAllActions();
    isDragging = true;
    return true;
}

void MenuLoginMode::onTouchMoved(engine::Touch& touch) {
    if (!isDragging) return;
    const float y = aboutColumn->getPositionY() + touch.getDelta().y;
    if (y > kDragLowY && y < kDragHighY) aboutColumn->setPositionY(y);
}

void MenuLoginMode::onTouchEnded(engine::Touch&) {
    if (!isDragging) return;
    isDragging = false;
    if (!isAboutOpen) return;
    const float y = aboutColumn->getPositionY();
    const float seconds = (kReleaseTargetY - y) * 18 / 1720;
    aboutColumn->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, {aboutColumn->getPositionX(), kReleaseTargetY}),
        engine::CallFunc::create([this] { scrollAction(); })));
}

void MenuLoginMode::touchOffAllBtn(float) {
    setModeButtonsEnabled(false);
    for (engine::Button* b : {likeButton, soundOnButton, soundOffButton, moreButton})
        b->setEnabled(false);
}

void MenuLoginMode::touchOnAllBtn(float) {
    setModeButtonsEnabled(true);
    for (engine::Button* b : {likeButton, soundOnButton, soundOffButton, moreButton})
        b->setEnabled(true);
}
