// The about page: an endless scroll of the rules that the finger (or the wheel) can move.
#include <algorithm>
#include <limits>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/MenuLoginMode.h"

namespace {
// The panel picture's rounded border and a margin inside it: the text stays clear of both.
constexpr float kPanelInset = 40;
// The title starts this far below the window's top.
constexpr float kTopMargin = 20;
// The speed of the first design's round (2590 units in 24 s) and of its release (1720 in 18 s).
constexpr float kScrollSpeed = 2590.0f / 24;
constexpr float kReleaseSpeed = 1720.0f / 18;
constexpr float kPauseAtRestart = 0.1f;
// Design units one line of the mouse wheel moves the text.
constexpr float kWheelStep = 60;
}  // namespace

float MenuLoginMode::aboutColumnY() const {
    return aboutColumn != nullptr ? aboutColumn->getPositionY() : 0;
}

void MenuLoginMode::fitAboutPage() {
    // The window takes the inside of the panel as drawn (a picture without a size keeps the
    // window it was built with).
    const engine::Size panel = scenewidgets::drawnSize(*aboutPanel);
    engine::Size window = aboutWindow->getContentSize();
    if (panel.width > 2 * kPanelInset && panel.height > 2 * kPanelInset)
        window = {panel.width - 2 * kPanelInset, panel.height - 2 * kPanelInset};
    aboutWindow->setContentSize(window);
    aboutWindow->setPosition(aboutPanel->getPosition());
    // The column's lines are centred on its width; centre the column on the window.
    aboutColumn->setPositionX((window.width - aboutColumn->getContentSize().width) / 2);

    float textTop = std::numeric_limits<float>::lowest();
    float textBottom = std::numeric_limits<float>::max();
    for (const engine::Node* line : aboutColumn->getChildren()) {
        const engine::Rect box = line->getBoundingBox();
        textTop = std::max(textTop, box.maxY());
        textBottom = std::min(textBottom, box.minY());
    }
    if (textTop < textBottom) return;  // nothing laid out: keep the defaults
    aboutScroll.start = window.height - kTopMargin - textTop;
    aboutScroll.end = window.height - textBottom;
    // Dragged, the beginning stays where a round starts and the last line no higher than the
    // middle of the window.
    aboutScroll.dragLow = aboutScroll.start - 1;
    aboutScroll.dragHigh = aboutScroll.end - window.height / 2;
    aboutColumn->setPositionY(aboutScroll.start);
}

void MenuLoginMode::aboutBtnCallBack(engine::Button*) {
    if (isLoadingShown || isAboutOpen || gameState == MenuState::RatePrompt) return;
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    touchOffAllBtn(0);
    isAboutOpen = true;
    if (layers[kAboutLayer] == nullptr) createLayerOf(kAboutLayer);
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
    aboutColumn->setPositionY(aboutScroll.start);
    const float x = aboutColumn->getPositionX();
    const float seconds = (aboutScroll.end - aboutScroll.start) / kScrollSpeed;
    engine::Node* column = aboutColumn;
    const float start = aboutScroll.start;
    aboutColumn->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(seconds, {x, aboutScroll.end}),
        engine::CallFunc::create([column, start] { column->setPositionY(start); }),
        engine::DelayTime::create(kPauseAtRestart))));
}

void MenuLoginMode::moveAboutColumnBy(float dy) {
    const float y = aboutColumn->getPositionY() + dy;
    if (y > aboutScroll.dragLow && y < aboutScroll.dragHigh) aboutColumn->setPositionY(y);
}

bool MenuLoginMode::insideAboutPanel(engine::Vec2 at) const {
    if (!isAboutOpen || aboutPanel == nullptr) return false;
    // The panel picture; the text window stands in while the picture has no size.
    engine::Rect panel = aboutPanel->worldBoundingBox();
    if (panel.width <= 0 || panel.height <= 0) panel = aboutWindow->worldBoundingBox();
    return panel.contains(at);
}

bool MenuLoginMode::onTouchBegan(engine::Touch& touch) {
    if (!insideAboutPanel(touch.getLocation())) return false;
    aboutColumn->stopAllActions();
    isDragging = true;
    return true;
}

bool MenuLoginMode::onAboutWheel(engine::Vec2 at, float lines) {
    if (isDragging || !insideAboutPanel(at)) return false;
    // A turn of the wheel is a short drag: away from the player shows what is above, as a
    // finger pulling the text down does; then the text runs on as after a release.
    aboutColumn->stopAllActions();
    moveAboutColumnBy(-lines * kWheelStep);
    runAboutTextOn();
    return true;
}

void MenuLoginMode::onTouchMoved(engine::Touch& touch) {
    if (!isDragging) return;
    moveAboutColumnBy(touch.getDelta().y);
}

void MenuLoginMode::onTouchEnded(engine::Touch&) {
    if (!isDragging) return;
    isDragging = false;
    if (isAboutOpen) runAboutTextOn();
}

void MenuLoginMode::runAboutTextOn() {
    // The text runs on to its end at the release speed, then the rounds start over.
    const float y = aboutColumn->getPositionY();
    const float seconds = std::max(0.0f, (aboutScroll.end - y) / kReleaseSpeed);
    aboutColumn->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, {aboutColumn->getPositionX(), aboutScroll.end}),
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
